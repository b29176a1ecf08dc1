# The online status window under X, on the sample content.
tess_add_check_program(online_status_check)

tess_add_program_test(online_program_tests
    SOURCES online_program_test.cpp
    LIBS tessarund_platform
    RUNS online_status_check)
