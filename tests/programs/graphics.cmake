# The game's picture under X: its own mouse cursor on the sample content, checked on screenshots.
tess_add_test(graphics_program_tests
    SOURCES graphics_program_test.cpp
    LIBS X11::X11)
if(TARGET graphics_program_tests)
  target_compile_definitions(graphics_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(graphics_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(graphics_program_tests sample_install)
  endif()
endif()
