# Hero creation under X: a small program that starts the game up and opens a creation, driven by
# real mouse and keyboard input (xdotool).
add_executable(hero_creation_check hero_creation_check.cpp)
tess_setup_target(hero_creation_check)
target_link_libraries(hero_creation_check PRIVATE tessarund_game tessarund_platform)

tess_add_test(heroes_program_tests
    SOURCES heroes_program_test.cpp roster_program_test.cpp program_heroes.cpp
    LIBS X11::X11 tessarund_game)
if(TARGET heroes_program_tests)
  target_compile_definitions(heroes_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(heroes_program_tests hero_creation_check tessarund)
  if(TARGET sample_install)
    add_dependencies(heroes_program_tests sample_install)
  endif()
endif()
