# Test sources that are compiled on their own instead of in a unity batch of their program (see
# tess_add_test in ProjectOptions.cmake): each defines file-scope names (helpers and constants in
# anonymous namespaces, globals of a test double) that a neighbour in its batch defines too, makes
# a neighbour's call ambiguous, or includes the X11 headers, whose macros (Success, BadName ...)
# break the game headers a neighbour includes after it.
set(TESS_UNITY_SKIP_TESTS
    tests/audio/events/object_sounds_test.cpp
    tests/battlescreen/buttons/building_actions_test.cpp
    tests/battlescreen/mouse/mouse_scheme_b_test.cpp
    tests/frontend/menu/main_menu_screen_test.cpp
    tests/frontend/setup/setup_chat_test.cpp
    tests/graphics/pictures/draw_forms_test.cpp
    tests/graphics/pictures/draw_pictures_test.cpp
    tests/graphics/pictures/draw_shapes_test.cpp
    tests/heroes/abilities/abilities_test.cpp
    tests/heroes/hero_screen/army_type_helpers.cpp
    tests/lobby/chat/chat_ngircd_test.cpp
    tests/lobby/transport/transport_tcp_test.cpp
    tests/messages/messages_session_test.cpp
    tests/messages/world_messages_test.cpp
    tests/programs/program_heroes.cpp
    tests/puzzle/io/io_screenshot_test.cpp
)
