# A garrison given by clicks alone: a peasant builds a watch tower, is sent into it by a right
# click and let out by the tower's release button.
tess_add_program_test(garrison_program_tests
    SOURCES garrison_program_test.cpp
    RUNS tessarund)
