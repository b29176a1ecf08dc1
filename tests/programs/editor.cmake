# The scenario editor as a person uses it: the real game on the sample content, entered from the
# main menu, driven with the mouse (xdotool).
tess_add_program_test(editor_program_tests
    SOURCES editor_program_test.cpp
    RUNS tessarund)
