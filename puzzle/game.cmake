# The puzzle's play and menus: world drawing, the game loop, the title screen and main menu,
# the menu screens and the tutorial.
target_sources(pelmoran_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/world_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tutorial.cpp)
