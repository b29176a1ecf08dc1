# Saving and loading in the sample battle as a person does it: Alt+S, scrolling away, Alt+L and a
# click on the load dialog's text, and the hero roster's Load and Continue after a restart, with the
# pointer and the keys sent by xdotool.
tess_add_program_test(saved_games_program_tests
    SOURCES saved_games_program_test.cpp program_heroes.cpp
    LIBS tessarund_game
    RUNS tessarund)
