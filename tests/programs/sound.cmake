# The game's sound reaching the audio output, and the game running silent without a device.
tess_add_test(sound_program_tests
    SOURCES sound_program_test.cpp
    LIBS X11::X11)
if(TARGET sound_program_tests)
  target_compile_definitions(sound_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(sound_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(sound_program_tests sample_install)
  endif()
endif()
