tess_add_test(puzzle_draw_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/draw/draw_rasterizer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/draw/draw_textures_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/draw/draw_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/draw/draw_widgets_test.cpp
  LIBS pelmoran_core)
# Real windows under the X display the test run provides; skipped without one.
tess_add_test(puzzle_draw_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/draw/draw_window_test.cpp
  LIBS pelmoran_core)
tess_add_fuzzer(fuzz_puzzle_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/draw/fuzz_puzzle_pictures.cpp
                LIBS pelmoran_core)
