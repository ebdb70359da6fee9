# Window tests of the domain classes: one program, run in groups, each
# group under its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_leda_gui OR NOT TARGET kolv_app_domain)
  return()
endif()
set(domain_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB domain_gui_srcs CONFIGURE_DEPENDS ${domain_dir}/*_wintest.cpp)
if(NOT domain_gui_srcs)
  return()
endif()
add_executable(test_app_domain_gui ${domain_gui_srcs}
               ${domain_dir}/../../platform/leda/gui_watchdog.cpp)
target_link_libraries(test_app_domain_gui PRIVATE kolv_app_domain kolv_leda_gui_test GTest::gtest
                      GTest::gtest_main)
target_compile_definitions(test_app_domain_gui PRIVATE KOLV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  KOLV_GUI_DATA="${domain_dir}/data")
kolv_add_gui_test_groups(domain_gui test_app_domain_gui AntennaDialog ReceiverDialogs PowerDialog MaterialPanel EnvDrawing)
