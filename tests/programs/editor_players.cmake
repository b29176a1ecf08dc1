# The editor's players and rules pages in the real program: a scenario's sides, a computer
# personality and the rules set with real clicks, saved, and played as a skirmish.
tess_add_program_test(editor_players_program_tests
    SOURCES editor_players_program_test.cpp
    RUNS tessarund)
