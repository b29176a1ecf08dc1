# The multiplayer screens and the pre-game set-up under X: a small program that starts the game
# up and opens the connection screen, driven by real mouse and keyboard input (xdotool).
tess_add_check_program(setup_screen_check)

tess_add_program_test(setup_program_tests
    SOURCES setup_program_test.cpp
    RUNS setup_screen_check)
