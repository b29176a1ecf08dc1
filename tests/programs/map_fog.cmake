# The fog of war in the running game: a unit walked into unseen ground under X, with xdotool.
tess_add_test(map_fog_program_tests
    SOURCES map_fog_program_test.cpp
    LIBS X11::X11)
if(TARGET map_fog_program_tests)
  target_compile_definitions(map_fog_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(map_fog_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(map_fog_program_tests sample_install)
  endif()
endif()
