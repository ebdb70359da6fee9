# Window tests of the domain classes (the receiver dialogs): one program,
# run in groups, each group under its own Xvfb server.
if(NOT TARGET kolv_leda_gui OR NOT TARGET kolv_app_domain)
  return()
endif()
set(dom_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB dom_gui_srcs CONFIGURE_DEPENDS ${dom_dir}/*_wintest.cpp)
add_executable(test_app_domain_gui ${dom_gui_srcs}
               ${dom_dir}/../../platform/leda/gui_watchdog.cpp)
target_link_libraries(test_app_domain_gui PRIVATE kolv_app_domain GTest::gtest
                      GTest::gtest_main)
target_compile_definitions(test_app_domain_gui PRIVATE KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KOLV_GUI_DATA="${dom_dir}/../framework/data")
foreach(group ReceiverDialogs)
  add_test(NAME domain_gui_${group}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../../platform/leda/xvfb-run-test
            $<TARGET_FILE:test_app_domain_gui> --gtest_filter=${group}*:${group}/*)
  set_tests_properties(domain_gui_${group} PROPERTIES TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../../platform/leda/lsan.supp:print_suppressions=0")
endforeach()
