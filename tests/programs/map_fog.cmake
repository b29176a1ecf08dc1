# The fog of war in the running game: a unit walked into unseen ground under X, with xdotool.
tess_add_program_test(map_fog_program_tests
    SOURCES map_fog_program_test.cpp
    RUNS tessarund)
