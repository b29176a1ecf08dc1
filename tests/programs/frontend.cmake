# The front end as a person meets it: the real game on the sample content, the start-up videos
# skipped with Escape, the main menu shown and driven with the mouse (xdotool).
tess_add_program_test(frontend_program_tests
    SOURCES frontend_program_test.cpp
    RUNS tessarund)
