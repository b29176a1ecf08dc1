# A sample battle as a person starts it: the real game on the sample content, through the menu's
# skirmish choice into the battle named as "make run MAP=..." names it.
tess_add_test(scenario_program_tests
    SOURCES scenario_program_test.cpp
    LIBS X11::X11)
if(TARGET scenario_program_tests)
  target_compile_definitions(scenario_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(scenario_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(scenario_program_tests sample_install)
  endif()
endif()
