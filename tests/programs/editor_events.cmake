# The editor's events page in the real program: an event added from the event files, its
# condition and action edited in their windows, and the scenario saved with it.
tess_add_program_test(editor_events_program_tests
    SOURCES editor_events_program_test.cpp
    RUNS tessarund)
