# Sprites: the 16-bit pixel operations, animation sets and their frame pictures, drawing a frame,
# the memory budgets and the preloading of a battle's sprites.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pixel_ops.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animation_set.cpp
    ${CMAKE_CURRENT_LIST_DIR}/animation_frames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sprite_frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/memory_budget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sprite_preload.cpp)
