# The game's sound reaching the audio output, and the game running silent without a device.
tess_add_program_test(sound_program_tests
    SOURCES sound_program_test.cpp
    RUNS tessarund)
