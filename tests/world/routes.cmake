# Long walks on the largest map, led by the sector graph.
tess_add_test(world_routes_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/orders/long_routes_test.cpp
    LIBS world_test_builder tessarund_game)
