# The hero values of units.
tess_add_test(world_heroes_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/heroes/hero_unit_values_test.cpp
    LIBS world_test_builder tessarund_game)
