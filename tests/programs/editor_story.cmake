# A scenario made whole in the editor (sides, a computer personality, units and a victory event)
# and played as a skirmish to the event's victory.
tess_add_program_test(editor_story_program_tests
    SOURCES editor_story_program_test.cpp
    RUNS tessarund)
