# World objects and pools, map sprites, the object registry and the sprite manager; the small
# world the world tests build on.
tess_add_test(world_objects_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/objects/object_pools_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/objects/object_registry_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/sprites/sprite_manager_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/sprites/unit_figure_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/objects/object_map_links_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/objects/world_handlers_test.cpp
    LIBS world_test_builder tessarund_game)
tess_add_fuzzer(fuzz_registry_chunk
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/objects/fuzz_registry_chunk.cpp
                LIBS tessarund_game)
