# The sample battle's road in the real program: the skirmish choice under TESSARUND_SAMPLE_MAP
# walks the skirmish set-up into the battle.
tess_add_program_test(sample_road_program_tests
    SOURCES sample_road_program_test.cpp
    RUNS tessarund)
