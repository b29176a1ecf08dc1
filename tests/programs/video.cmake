# The start-up videos in the game's window: played to their end, and skipped with a key and a
# click (xdotool).
tess_add_program_test(video_program_tests
    SOURCES video_program_test.cpp
    RUNS tessarund)
