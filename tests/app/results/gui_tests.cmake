# Window tests of the result windows: one program, run in groups, each
# group under its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_app_results_gui)
  return()
endif()
set(results_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB results_gui_srcs CONFIGURE_DEPENDS ${results_dir}/*_wintest.cpp)
if(NOT results_gui_srcs)
  return()
endif()
kolv_add_gui_test_program(test_app_results_gui results_gui DATA ${results_dir}/data
  SOURCES ${results_gui_srcs} LIBS kolv_app_results_gui
  GROUPS CoverageWindow CoverageUpdate PlotFrame CoverageMaps MapPanels FieldPathsWindow
         TimeseriesWindow)
