# Tests and fuzz target of the frame's texts and settings.
tess_add_test(frame_texts_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/texts/texts_format_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/texts/texts_keyed_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/texts/texts_string_table_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/texts/texts_ini_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/texts/texts_logs_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/texts/texts_command_line_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/texts/texts_system_info_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/texts/texts_defaults_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/texts/texts_country_naming_test.cpp
    LIBS tessarund_game)

tess_add_fuzzer(fuzz_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/texts/fuzz_texts.cpp LIBS tessarund_game)
