# Start-up failures on a damaged install folder: reported, never silent.
tess_add_program_test(startup_program_tests
    SOURCES startup_failure_test.cpp
    RUNS tessarund)
