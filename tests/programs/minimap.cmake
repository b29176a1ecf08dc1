# The sample battle's small map used as a person uses it: the real game on the sample content,
# the pointer sent by xdotool.
tess_add_test(minimap_program_tests
    SOURCES minimap_program_test.cpp
    LIBS X11::X11)
if(TARGET minimap_program_tests)
  target_compile_definitions(minimap_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(minimap_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(minimap_program_tests sample_install)
  endif()
endif()
