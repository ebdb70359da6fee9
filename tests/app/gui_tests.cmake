# Window tests of the shell's commands: one program under its own Xvfb
# server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_leda_gui OR NOT TARGET kolv_app_shell)
  return()
endif()
set(shell_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB shell_gui_srcs CONFIGURE_DEPENDS ${shell_dir}/*_wintest.cpp)
if(NOT shell_gui_srcs)
  return()
endif()
add_executable(test_app_gui ${shell_gui_srcs} ${shell_dir}/../platform/leda/gui_watchdog.cpp)
target_link_libraries(test_app_gui PRIVATE kolv_app_shell kolv_leda_gui_test GTest::gtest
                      GTest::gtest_main)
target_compile_definitions(test_app_gui PRIVATE KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KOLV_GUI_DATA="${shell_dir}/../platform/leda/data")
add_test(NAME app_gui_RunMenu
  COMMAND ${shell_dir}/../platform/leda/xvfb-run-test $<TARGET_FILE:test_app_gui>)
set_tests_properties(app_gui_RunMenu PROPERTIES TIMEOUT 300
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${shell_dir}/../platform/leda/lsan.supp:print_suppressions=0")
