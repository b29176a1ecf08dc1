# The editor's objects in the real program: units, buildings, start positions, an item pile and a
# site placed on a new map, saved, and found again in the skirmish the scenario starts.
tess_add_program_test(editor_objects_program_tests
    SOURCES editor_objects_program_test.cpp
    RUNS tessarund)
