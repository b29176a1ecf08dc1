# Tests of the program's entry, start-up stages, message loop, game clock, window procedure and
# shutdown. They run the program in-process on a copy of the sample install folder.
tess_add_test(frame_program_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/program/program_clock_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/program/program_loop_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/program/program_startup_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/program/program_window_test.cpp
    LIBS tessarund_game)
if(TARGET frame_program_tests)
  get_property(_sample_dir GLOBAL PROPERTY TESS_SAMPLE_INSTALL_DIR)
  if(NOT _sample_dir)
    set(_sample_dir ${CMAKE_BINARY_DIR}/sample-install)
  endif()
  target_compile_definitions(frame_program_tests PRIVATE TESS_SAMPLE_DIR="${_sample_dir}")
  if(TARGET sample_install)
    add_dependencies(frame_program_tests sample_install)
  endif()
endif()
