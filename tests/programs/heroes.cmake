# Hero creation under X: a small program that starts the game up and opens a creation, driven by
# real mouse and keyboard input (xdotool).
tess_add_check_program(hero_creation_check)

tess_add_program_test(heroes_program_tests
    SOURCES heroes_program_test.cpp roster_program_test.cpp program_heroes.cpp
    LIBS tessarund_game
    RUNS hero_creation_check tessarund)
