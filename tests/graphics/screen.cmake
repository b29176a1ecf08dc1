# Tests of the screen: layers and dirty rectangles, the mouse cursor, display state, gamma,
# screenshots and whole-screen transitions.
tess_add_test(graphics_screen_tests
    SOURCES layer_test.cpp cursor_test.cpp display_state_test.cpp
    LIBS graphics_test_fixture)
