# The front end as a person meets it: the real game on the sample content, the start-up videos
# skipped with Escape, the main menu shown and driven with the mouse (xdotool).
tess_add_test(frontend_program_tests
    SOURCES frontend_program_test.cpp
    LIBS X11::X11)
if(TARGET frontend_program_tests)
  target_compile_definitions(frontend_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(frontend_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(frontend_program_tests sample_install)
  endif()
endif()
