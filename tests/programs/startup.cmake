# Start-up failures on a damaged install folder: reported, never silent.
tess_add_test(startup_program_tests
    SOURCES startup_failure_test.cpp
    LIBS X11::X11)
if(TARGET startup_program_tests)
  target_compile_definitions(startup_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(startup_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(startup_program_tests sample_install)
  endif()
endif()
