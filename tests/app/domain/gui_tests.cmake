# Window tests of the domain classes: one program, run in groups, each
# group under its own Xvfb server (the window layer's xvfb-run-test).
if(NOT TARGET kolv_app_domain_gui)
  return()
endif()
set(domain_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB domain_gui_srcs CONFIGURE_DEPENDS ${domain_dir}/*_wintest.cpp)
if(NOT domain_gui_srcs)
  return()
endif()
kolv_add_gui_test_program(test_app_domain_gui domain_gui DATA ${domain_dir}/data
  SOURCES ${domain_gui_srcs} LIBS kolv_app_domain_gui
  GROUPS AntennaDialog ReceiverDialogs PowerDialog MaterialPanel EnvDrawing)
