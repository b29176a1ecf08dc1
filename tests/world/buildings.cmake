# Buildings: their update, production, construction, garrison, combat, sprite and saved forms.
tess_add_test(world_buildings_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/buildings/building_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/buildings/building_combat_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/buildings/building_save_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/buildings/building_values_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/buildings/records_from_types_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/buildings/work_orders_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/buildings/quest_availability_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/buildings/unit_exit_test.cpp
    LIBS world_test_builder tessarund_game)
tess_add_fuzzer(fuzz_building_chunks
                SOURCES ${CMAKE_CURRENT_LIST_DIR}/buildings/fuzz_building_chunks.cpp
                LIBS tessarund_game)
