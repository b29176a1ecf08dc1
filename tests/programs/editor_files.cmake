# The scenario editor's file page in the real program: a new map painted, saved, played as a
# skirmish, then loaded and deleted in the editor again.
tess_add_program_test(editor_files_program_tests
    SOURCES editor_files_program_test.cpp
    RUNS tessarund)
