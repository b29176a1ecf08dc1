# Two copies of the game host and join one network game under X, each on an X server of its own,
# driven by real mouse and keyboard input (xdotool).
tess_add_test(lan_program_tests
    SOURCES lan_program_test.cpp program_heroes.cpp
    LIBS X11::X11 tessarund_game)
if(TARGET lan_program_tests)
  target_compile_definitions(lan_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(lan_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(lan_program_tests sample_install)
  endif()
endif()
