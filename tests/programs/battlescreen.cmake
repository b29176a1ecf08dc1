# The sample battle played as a person plays it: the real game on the sample content, through the
# menu's skirmish choice, with the pointer and the keys sent by xdotool.
tess_add_program_test(battlescreen_program_tests
    SOURCES battlescreen_program_test.cpp
    RUNS tessarund)
