# Window tests of the receiver placement commands: one program, run in
# groups, each group under its own Xvfb server (the window layer's
# xvfb-run-test).
if(NOT TARGET kolv_app_shell_gui)
  return()
endif()
set(rx_place_dir ${CMAKE_CURRENT_LIST_DIR})
kolv_add_gui_test_program(test_app_rx_place_gui app_gui DATA ${KOLV_SHELL_TEST_DIR}/data
  SOURCES ${rx_place_dir}/rx_place_guitest.cpp LIBS kolv_app_shell_gui
  GROUPS RxPlacement RxParameters RxImages)
