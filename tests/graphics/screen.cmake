# Tests of the screen: layers and dirty rectangles, the mouse cursor, display state, gamma,
# screenshots and whole-screen transitions.
tess_add_test(graphics_screen_tests
    SOURCES layers/layer_test.cpp display/cursor_test.cpp display/display_state_test.cpp
    LIBS graphics_test_fixture)
