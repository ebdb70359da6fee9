# Window tests of the receiver placement commands: one program, run in
# groups, each group under its own Xvfb server (the window layer's
# xvfb-run-test).
if(NOT TARGET kolv_leda_gui OR NOT TARGET kolv_app_shell)
  return()
endif()
set(rx_place_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(test_app_rx_place_gui ${rx_place_dir}/rx_place_guitest.cpp
               ${rx_place_dir}/../platform/leda/gui_watchdog.cpp)
target_link_libraries(test_app_rx_place_gui PRIVATE kolv_app_shell kolv_leda_gui_test
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(test_app_rx_place_gui PRIVATE KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KOLV_GUI_DATA="${rx_place_dir}/data")
kolv_add_gui_test_groups(app_gui test_app_rx_place_gui RxPlacement RxParameters RxImages)
