# Window tests of the shell: one program, run in groups, each group under
# its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_app_shell_gui)
  return()
endif()
set(shell_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB_RECURSE shell_gui_srcs CONFIGURE_DEPENDS ${shell_dir}/*_wintest.cpp)
if(NOT shell_gui_srcs)
  return()
endif()
kolv_add_gui_test_program(test_app_shell_gui shell_gui DATA ${shell_dir}/data
  SOURCES ${shell_gui_srcs} LIBS kolv_app_shell_gui
  GROUPS ShellPicks ShellPopups ShellKeysLive ShellScreenshots ShellAbout ShellMessages
         ShellMainWindow ShellMainDialog ShellProgram RunMenu ViewResults MenuStubs
         MenuTreeHasNoStubEntries)
add_dependencies(test_app_shell_gui tavro)
target_compile_definitions(test_app_shell_gui PRIVATE KOLV_TAVRO_PROGRAM="$<TARGET_FILE:tavro>")
