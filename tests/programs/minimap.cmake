# The sample battle's small map used as a person uses it: the real game on the sample content,
# the pointer sent by xdotool.
tess_add_program_test(minimap_program_tests
    SOURCES minimap_program_test.cpp
    RUNS tessarund)
