# World objects and their pools, map sprites, the object registry and the sprite manager.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/world_object.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_pools.cpp
    ${CMAKE_CURRENT_LIST_DIR}/map_sprite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sprite_manager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_map_links.cpp
    ${CMAKE_CURRENT_LIST_DIR}/world_release.cpp)
