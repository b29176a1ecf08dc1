# The multiplayer screens and the pre-game set-up under X: a small program that starts the game
# up and opens the connection screen, driven by real mouse and keyboard input (xdotool).
add_executable(setup_screen_check setup_screen_check.cpp)
tess_setup_target(setup_screen_check)
target_link_libraries(setup_screen_check PRIVATE tessarund_game tessarund_platform)

tess_add_test(setup_program_tests
    SOURCES setup_program_test.cpp
    LIBS X11::X11)
if(TARGET setup_program_tests)
  target_compile_definitions(setup_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  add_dependencies(setup_program_tests setup_screen_check)
  if(TARGET sample_install)
    add_dependencies(setup_program_tests sample_install)
  endif()
endif()
