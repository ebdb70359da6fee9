# Window tests of the shell: one program, run in groups, each group under
# its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_leda_gui OR NOT TARGET kolv_app_shell)
  return()
endif()
set(shell_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB shell_gui_srcs CONFIGURE_DEPENDS ${shell_dir}/*_wintest.cpp)
if(NOT shell_gui_srcs)
  return()
endif()
add_executable(test_app_shell_gui ${shell_gui_srcs}
               ${shell_dir}/../platform/leda/gui_watchdog.cpp)
target_link_libraries(test_app_shell_gui PRIVATE kolv_app_shell kolv_leda_gui_test GTest::gtest
                      GTest::gtest_main)
add_dependencies(test_app_shell_gui tavro)
target_compile_definitions(test_app_shell_gui PRIVATE KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KOLV_GUI_DATA="${shell_dir}/data" KOLV_TAVRO_PROGRAM="$<TARGET_FILE:tavro>")
kolv_add_gui_test_groups(shell_gui test_app_shell_gui ShellPicks ShellPopups ShellKeysLive ShellScreenshots ShellAbout ShellMessages ShellMainWindow ShellMainDialog ShellProgram RunMenu ViewResults MenuStubs MenuTreeHasNoStubEntries)
