# The scenario editor's unit and building pages in the real program: objects placed, named and
# given to their sides, then saved.
tess_add_program_test(editor_units_program_tests
    SOURCES editor_units_program_test.cpp
    RUNS tessarund)
