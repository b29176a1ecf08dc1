# Two copies of the game play a network game under X, each on an X server of its own; the host
# quits and the other takes over the computer players until the battle ends.
tess_add_program_test(takeover_program_tests
    SOURCES takeover_program_test.cpp program_heroes.cpp
    LIBS tess_sample_scenario tessarund_game
    RUNS tessarund)
