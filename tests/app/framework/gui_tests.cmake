# Window tests of the framework: one program, run in groups, each group
# under its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_leda_gui)
  return()
endif()
set(fw_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB fw_gui_srcs CONFIGURE_DEPENDS ${fw_dir}/*_wintest.cpp)
add_executable(test_app_framework_gui ${fw_gui_srcs}
               ${fw_dir}/../../platform/leda/gui_watchdog.cpp)
target_link_libraries(test_app_framework_gui PRIVATE kolv_app_framework_gui kolv_leda_gui_test
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(test_app_framework_gui PRIVATE
  KOLV_GUI_DATA="${fw_dir}/data" KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
foreach(group WinWindows PlotWindow PrintWindow StoreWindow ZoomDialogs LegendWindow)
  add_test(NAME framework_gui_${group}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../../platform/leda/xvfb-run-test
            $<TARGET_FILE:test_app_framework_gui> --gtest_filter=${group}*:${group}/*)
  set_tests_properties(framework_gui_${group} PROPERTIES TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../../platform/leda/lsan.supp:print_suppressions=0")
endforeach()
