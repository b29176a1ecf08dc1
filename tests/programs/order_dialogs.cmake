# The command panel's order dialogs in the sample battle as a person uses them: the builder's
# build button, the building dialog, the ghost that follows the pointer and the builder sent to
# build, with the pointer sent by xdotool.
tess_add_program_test(order_dialogs_program_tests
    SOURCES order_dialogs_program_test.cpp
    RUNS tessarund)
