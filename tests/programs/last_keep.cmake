# The small map with a lone keep in the real program: no person's orders, the computer's army
# takes the keep and the defeat box opens.
tess_add_test(last_keep_program_tests
    SOURCES last_keep_program_test.cpp
    LIBS X11::X11)
if(TARGET last_keep_program_tests)
  target_compile_definitions(last_keep_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(last_keep_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(last_keep_program_tests sample_install)
  endif()
endif()
