# Layer glides, animated layers and layer transitions; the command options of a unit's panel.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/layer_effects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_options.cpp)
