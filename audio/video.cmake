# The video players.
target_sources(tessarund_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/video_player.cpp)
