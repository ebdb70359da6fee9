# Window tests of the framework: one program, run in groups, each group
# under its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_leda_gui)
  return()
endif()
set(fw_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB fw_gui_srcs CONFIGURE_DEPENDS ${fw_dir}/*_wintest.cpp)
add_executable(test_app_framework_gui ${fw_gui_srcs}
               ${fw_dir}/../../platform/leda/gui_watchdog.cpp)
target_link_libraries(test_app_framework_gui PRIVATE kolv_app_framework_gui kolv_leda_gui_test
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(test_app_framework_gui PRIVATE
  KOLV_GUI_DATA="${fw_dir}/data" KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
kolv_add_gui_test_groups(framework_gui test_app_framework_gui WinWindows PlotWindow PrintWindow StoreWindow ZoomDialogs LegendWindow)
