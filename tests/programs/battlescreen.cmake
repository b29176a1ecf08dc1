# The sample battle played as a person plays it: the real game on the sample content, through the
# menu's skirmish choice, with the pointer and the keys sent by xdotool.
tess_add_test(battlescreen_program_tests
    SOURCES battlescreen_program_test.cpp
    LIBS X11::X11)
if(TARGET battlescreen_program_tests)
  target_compile_definitions(battlescreen_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(battlescreen_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(battlescreen_program_tests sample_install)
  endif()
endif()
