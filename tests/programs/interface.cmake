# The interface under X: a small program that starts the game up to its interface and opens the
# sample interface file's test page, driven by real mouse and keyboard input (xdotool).
tess_add_check_program(interface_screen_check)

tess_add_program_test(interface_program_tests
    SOURCES interface_program_test.cpp
    RUNS interface_screen_check)
