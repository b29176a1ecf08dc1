# A sample battle as a person starts it: the real game on the sample content, through the menu's
# skirmish choice into the battle named as "make run MAP=..." names it.
tess_add_program_test(scenario_program_tests
    SOURCES scenario_program_test.cpp
    RUNS tessarund)
