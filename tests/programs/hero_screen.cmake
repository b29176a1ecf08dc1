# The hero and army screen under X: a small program that starts the game up and opens the screen
# on a stored hero, driven by real mouse input (xdotool).
tess_add_check_program(hero_screen_check)

tess_add_program_test(hero_screen_program_tests
    SOURCES hero_screen_program_test.cpp
    LIBS tessarund_game
    RUNS hero_screen_check)
