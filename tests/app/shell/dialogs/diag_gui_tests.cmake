# Window tests of the shell's file commands, settings and DOP dialogs: one
# program, run in groups, each group under its own Xvfb server (the window
# layer's xvfb-run-test).
if(NOT TARGET kolv_app_shell_gui)
  return()
endif()
set(diag_dir ${CMAKE_CURRENT_LIST_DIR})
kolv_add_gui_test_program(test_app_diag_gui app_gui DATA ${KOLV_SHELL_TEST_DIR}/data
  SOURCES ${diag_dir}/diag_file_guitest.cpp ${diag_dir}/diag_settings_guitest.cpp
          ${KOLV_SHELL_TEST_DIR}/optimize/dop_opt_guitest.cpp
  LIBS kolv_app_shell_gui
  GROUPS FileCommands StoreCommands EditorCommands InteractionDialog SettingsDialogs
         AdvancedDialog DopDialogs)
