# The hero and army screen under X: a small program that starts the game up and opens the screen
# on a stored hero, driven by real mouse input (xdotool).
add_executable(hero_screen_check hero_screen_check.cpp)
tess_setup_target(hero_screen_check)
target_link_libraries(hero_screen_check PRIVATE tessarund_game tessarund_platform)

tess_add_test(hero_screen_program_tests
    SOURCES hero_screen_program_test.cpp
    LIBS X11::X11 tessarund_game)
if(TARGET hero_screen_program_tests)
  target_compile_definitions(hero_screen_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(hero_screen_program_tests hero_screen_check)
  if(TARGET sample_install)
    add_dependencies(hero_screen_program_tests sample_install)
  endif()
endif()
