# The end of the sample battle as a person reaches it: the battle left with Alt+R, the defeat
# window and the statistics screen answering the mouse.
tess_add_program_test(results_program_tests
    SOURCES results_program_test.cpp
    RUNS tessarund)
