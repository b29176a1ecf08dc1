# The set-up's options under X: the real game from the menu's skirmish through hero creation to
# the set-up page, driven by real mouse and keyboard input (xdotool).
tess_add_test(setup_options_program_tests
    SOURCES setup_options_program_test.cpp
    LIBS X11::X11 tessarund_game)
if(TARGET setup_options_program_tests)
  target_compile_definitions(setup_options_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(setup_options_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(setup_options_program_tests sample_install)
  endif()
endif()
