# Window tests of the result windows: one program, run in groups, each
# group under its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_leda_gui OR NOT TARGET kolv_app_results)
  return()
endif()
set(results_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB results_gui_srcs CONFIGURE_DEPENDS ${results_dir}/*_wintest.cpp)
if(NOT results_gui_srcs)
  return()
endif()
add_executable(test_app_results_gui ${results_gui_srcs}
               ${results_dir}/../../platform/leda/gui_watchdog.cpp)
target_link_libraries(test_app_results_gui PRIVATE kolv_app_results kolv_leda_gui_test GTest::gtest
                      GTest::gtest_main)
target_compile_definitions(test_app_results_gui PRIVATE KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KOLV_GUI_DATA="${results_dir}/data")
kolv_add_gui_test_groups(results_gui test_app_results_gui CoverageWindow CoverageUpdate PlotFrame CoverageMaps MapPanels FieldPathsWindow TimeseriesWindow)
