# The control panel of the sample battle as a person uses it: selecting a unit, resting on and
# pressing its command buttons, and the keypad, with the pointer and the keys sent by xdotool.
tess_add_program_test(panel_program_tests
    SOURCES panel_program_test.cpp
    RUNS tessarund)
