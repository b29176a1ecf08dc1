# The battle map under X: a small program that starts the game and draws a battle map of the
# sample tiles through the real loop, with a countdown and a ghost following the mouse.
add_executable(map_screen_check map_screen_check.cpp)
tess_setup_target(map_screen_check)
target_link_libraries(map_screen_check PRIVATE tessarund_game tessarund_platform)

tess_add_test(map_program_tests
    SOURCES map_program_test.cpp
    LIBS X11::X11)
if(TARGET map_program_tests)
  target_compile_definitions(map_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(map_program_tests map_screen_check)
  if(TARGET sample_install)
    add_dependencies(map_program_tests sample_install)
  endif()
endif()
