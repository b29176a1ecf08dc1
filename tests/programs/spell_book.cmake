# The spell book in the sample battle, opened for a stored hero that can cast and closed again,
# with the keys (xdotool).
tess_add_program_test(spell_book_program_tests
    SOURCES spell_book_program_test.cpp program_heroes.cpp
    LIBS tessarund_game
    RUNS tessarund)
