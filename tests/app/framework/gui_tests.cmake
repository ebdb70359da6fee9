# Window tests of the framework: one program, run in groups, each group
# under its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_leda_gui)
  return()
endif()
set(fw_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB fw_gui_srcs CONFIGURE_DEPENDS ${fw_dir}/*_wintest.cpp)
kolv_add_gui_test_program(test_app_framework_gui framework_gui DATA ${fw_dir}/data
  SOURCES ${fw_gui_srcs} LIBS kolv_app_framework_gui
  GROUPS WinWindows PlotWindow PrintWindow StoreWindow ZoomDialogs LegendWindow OutputKinds)
