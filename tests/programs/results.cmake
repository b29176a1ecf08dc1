# The end of the sample battle as a person reaches it: the battle left with Alt+R, the defeat
# window and the statistics screen answering the mouse.
tess_add_test(results_program_tests
    SOURCES results_program_test.cpp
    LIBS X11::X11)
if(TARGET results_program_tests)
  target_compile_definitions(results_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(results_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(results_program_tests sample_install)
  endif()
endif()
