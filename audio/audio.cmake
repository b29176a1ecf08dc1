# The sound system, its catalogue, positional sound, the fixed sound sets and the music.
target_sources(tessarund_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/audio_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/music.cpp
  ${CMAKE_CURRENT_LIST_DIR}/positional_sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_sets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_system.cpp)
