# The sample battle's road in the real program: the skirmish choice under TESSARUND_SAMPLE_MAP
# walks the skirmish set-up into the battle.
tess_add_test(sample_road_program_tests
    SOURCES sample_road_program_test.cpp
    LIBS X11::X11)
if(TARGET sample_road_program_tests)
  target_compile_definitions(sample_road_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(sample_road_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(sample_road_program_tests sample_install)
  endif()
endif()
