# The tutorial as a person starts it: the menu's tutorial choice starts the tutorial battle.
tess_add_test(tutorial_program_tests
    SOURCES tutorial_program_test.cpp
    LIBS X11::X11)
if(TARGET tutorial_program_tests)
  target_compile_definitions(tutorial_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}"
                                                   TESS_SCREENS_DIR="${CMAKE_BINARY_DIR}/screens")
  add_dependencies(tutorial_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(tutorial_program_tests sample_install)
  endif()
endif()
