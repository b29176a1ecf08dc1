# Tests of the text routines: outline fonts, bitmap-font text, wrapping and pages, and the
# sample content's fonts.
tess_add_test(graphics_font_tests
    SOURCES text/font_outline_test.cpp text/text_layout_test.cpp text/text_draw_test.cpp
            text/text_run_rows_test.cpp
    LIBS graphics_test_fixture)
if(TARGET graphics_font_tests AND TARGET sample_graphics)
  tess_add_test(graphics_font_sample_tests SOURCES text/font_sample_test.cpp
                LIBS tess_sample_graphics tessarund_game)
  add_dependencies(graphics_font_sample_tests sample_graphics)
  target_compile_definitions(graphics_font_sample_tests PRIVATE
                             TESS_SAMPLE_DIR="${CMAKE_BINARY_DIR}/sample-install")
endif()
tess_add_fuzzer(fuzz_font_ini SOURCES text/fuzz_font_ini.cpp LIBS tessarund_game)
