tess_add_test(puzzle_io_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/io/io_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/io/io_hwconfig_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/io/io_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/io/io_screenshot_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/io/io_program_test.cpp
  LIBS pelmoran_core)
if(TARGET puzzle_io_tests)
  # The program test starts the built program.
  add_dependencies(puzzle_io_tests pelmoran)
endif()
tess_add_fuzzer(fuzz_puzzle_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/io/fuzz_puzzle_files.cpp
                LIBS pelmoran_core)
