# Two copies of the game host and join one network game under X, each on an X server of its own,
# driven by real mouse and keyboard input (xdotool).
tess_add_program_test(lan_program_tests
    SOURCES lan_program_test.cpp program_heroes.cpp
    LIBS tessarund_game
    RUNS tessarund)
