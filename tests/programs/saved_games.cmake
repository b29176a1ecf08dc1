# Saving and loading in the sample battle as a person does it: Alt+S, scrolling away, Alt+L and a
# click on the load dialog's text, with the pointer and the keys sent by xdotool.
tess_add_test(saved_games_program_tests
    SOURCES saved_games_program_test.cpp program_heroes.cpp
    LIBS X11::X11 tessarund_game)
if(TARGET saved_games_program_tests)
  target_compile_definitions(saved_games_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(saved_games_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(saved_games_program_tests sample_install)
  endif()
endif()
