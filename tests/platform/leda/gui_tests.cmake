# Window-layer tests: one program, run in groups, each group under its own
# Xvfb server (xvfb-run-test). Leak checking stays on in the sanitizer
# build; the X libraries' own lifetime allocations are suppressed.
if(NOT TARGET kolv_leda_gui)
  return()
endif()
set(gui_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB gui_srcs CONFIGURE_DEPENDS ${gui_dir}/*_guitest.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/app/framework/*_guitest.cpp)
add_executable(test_platform_leda_gui ${gui_srcs} ${gui_dir}/gui_watchdog.cpp)
target_link_libraries(test_platform_leda_gui PRIVATE kolv_leda_gui_test kolv_app_framework_gui
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(test_platform_leda_gui PRIVATE
  KOLV_GUI_DATA="${gui_dir}/data" KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
kolv_add_gui_test_groups(leda_gui test_platform_leda_gui Drawing Pixmap PostScript Events Menus Panels FilePanel FileNameGet Robustness NoDisplay)
