# The interface under X: a small program that starts the game up to its interface and opens the
# sample interface file's test page, driven by real mouse and keyboard input (xdotool).
add_executable(interface_screen_check interface_screen_check.cpp)
tess_setup_target(interface_screen_check)
target_link_libraries(interface_screen_check PRIVATE tessarund_game tessarund_platform)

tess_add_test(interface_program_tests
    SOURCES interface_program_test.cpp
    LIBS X11::X11)
if(TARGET interface_program_tests)
  target_compile_definitions(interface_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(interface_program_tests interface_screen_check)
  if(TARGET sample_install)
    add_dependencies(interface_program_tests sample_install)
  endif()
endif()
