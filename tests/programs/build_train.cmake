# A first skirmish played by clicks alone: a peasant builds a barracks and a temple, and the new
# barracks trains a swordsman.
tess_add_program_test(build_train_program_tests
    SOURCES build_train_program_test.cpp
    RUNS tessarund)
