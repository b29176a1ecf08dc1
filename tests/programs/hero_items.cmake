# The hero items dialog in the sample battle, opened beside the sample's item pile and used with
# the pointer and keys (xdotool).
tess_add_test(hero_items_program_tests
    SOURCES hero_items_program_test.cpp program_heroes.cpp
    LIBS X11::X11 tessarund_game)
if(TARGET hero_items_program_tests)
  target_compile_definitions(hero_items_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(hero_items_program_tests tessarund)
  if(TARGET sample_install)
    add_dependencies(hero_items_program_tests sample_install)
  endif()
endif()
