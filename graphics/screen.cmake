# Screen layers and dirty rectangles, the mouse cursor, display state, gamma, screenshots and
# whole-screen transitions.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/screen_layers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mouse_cursor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/display_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_transitions.cpp)
