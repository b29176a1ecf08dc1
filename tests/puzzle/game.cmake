# The puzzle's play and menus: world drawing, the game loop, the menus, the screens and the
# tutorial under a scripted driver; and the whole program played in real windows.
tess_add_test(puzzle_game_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/game/game_world_draw_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game/game_loop_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game/game_screens_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game/game_menus_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game/game_tutorial_test.cpp
  LIBS pelmoran_core)
# Starts the built program with its data files under an X server of its own.
tess_add_test(puzzle_game_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/game/game_window_test.cpp
  LIBS pelmoran_core)
if(TARGET puzzle_game_window_tests)
  add_dependencies(puzzle_game_window_tests pelmoran puzzle_data)
endif()
