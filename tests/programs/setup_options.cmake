# The set-up's options under X: the real game from the menu's skirmish through hero creation to
# the set-up page, driven by real mouse and keyboard input (xdotool).
tess_add_program_test(setup_options_program_tests
    SOURCES setup_options_program_test.cpp
    LIBS tessarund_game
    RUNS tessarund)
