# The battle map under X: a small program that starts the game and draws a battle map of the
# sample tiles through the real loop, with a countdown and a ghost following the mouse.
tess_add_check_program(map_screen_check)

tess_add_program_test(map_program_tests
    SOURCES map_program_test.cpp
    RUNS map_screen_check)
