# The campaign as a person plays it: the menu's campaign choice, a new hero, the campaign map,
# a province attacked and its battle, the map again, a saved game, the resign dialog.
tess_add_program_test(campaign_program_tests
    SOURCES campaign_program_test.cpp program_heroes.cpp
    LIBS tessarund_game
    RUNS tessarund)
