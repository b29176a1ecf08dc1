# Two copies of the game play a network game under X, each on an X server of its own; the host
# quits and the other takes over the computer players until the battle ends.
tess_add_test(takeover_program_tests
    SOURCES takeover_program_test.cpp
    LIBS X11::X11 tessarund_game)
if(TARGET takeover_program_tests)
  target_compile_definitions(takeover_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(takeover_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(takeover_program_tests sample_install)
  endif()
endif()
