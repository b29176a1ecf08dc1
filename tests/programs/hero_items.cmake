# The hero items dialog in the sample battle, opened beside the sample's item pile and used with
# the pointer and keys (xdotool).
tess_add_program_test(hero_items_program_tests
    SOURCES hero_items_program_test.cpp program_heroes.cpp
    LIBS tessarund_game
    RUNS tessarund)
