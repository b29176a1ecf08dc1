# The game's picture under X: its own mouse cursor on the sample content, checked on screenshots.
tess_add_program_test(graphics_program_tests
    SOURCES graphics_program_test.cpp
    RUNS tessarund)
