# Window-layer tests: one program, run in groups, each group under its own
# Xvfb server (xvfb-run-test). Leak checking stays on in the sanitizer
# build; the X libraries' own lifetime allocations are suppressed.
if(NOT TARGET kolv_leda_gui)
  return()
endif()
set(gui_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB gui_srcs CONFIGURE_DEPENDS ${gui_dir}/*_guitest.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/app/framework/*_guitest.cpp)
kolv_add_gui_test_program(test_platform_leda_gui leda_gui DATA ${gui_dir}/data
  SOURCES ${gui_srcs} LIBS kolv_app_framework_gui
  GROUPS Drawing Pixmap PostScript Events Menus Panels FilePanel FileNameGet Robustness NoDisplay
  OWN_GROUPS Submenus)
# Submenus beside their menus at the right edge of a 1280-pixel screen.
add_test(NAME leda_gui_Submenus
  COMMAND ${KOLV_LEDA_TEST_DIR}/xvfb-run-test $<TARGET_FILE:test_platform_leda_gui>
          --gtest_filter=Submenus*)
set_tests_properties(leda_gui_Submenus PROPERTIES TIMEOUT 300
  ENVIRONMENT "KOLV_XVFB_SCREEN=1280x1024x24;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${KOLV_LEDA_TEST_DIR}/lsan.supp:print_suppressions=0")
