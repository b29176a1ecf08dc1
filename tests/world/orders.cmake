# Orders, the unit core and order execution.
tess_add_test(world_orders_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/orders/order_list_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/orders/order_execution_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/units/unit_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/units/experience_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/units/unit_abilities_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/units/unit_save_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/units/status_pass_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/units/unit_helpers_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/units/unit_world_test.cpp
            ${PROJECT_SOURCE_DIR}/tests/audio/audio_test_support.cpp
            ${CMAKE_CURRENT_LIST_DIR}/selection/formation_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/selection/selection_test.cpp
    LIBS world_test_builder tessarund_game)
tess_add_fuzzer(fuzz_unit_chunk SOURCES ${CMAKE_CURRENT_LIST_DIR}/units/fuzz_unit_chunk.cpp
                LIBS tessarund_game)
tess_add_fuzzer(fuzz_order_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/orders/fuzz_order_list.cpp
                LIBS tessarund_game)
