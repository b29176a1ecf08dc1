# Combat: resistance, automatic targets, damage and death, the attack step and statuses. The
# tests answer the fog of war's visibility and the side records' computer flag with bodies of
# their own; their objects come first on the link line, so with multiple definitions allowed the
# linker keeps the test's body and drops the placeholder's.
tess_add_test(world_combat_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/combat/combat_fixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/combat/damage_resistance_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/combat/auto_target_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/combat/unit_damage_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/combat/attack_step_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/combat/missile_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/combat/particle_test.cpp
    LIBS world_test_builder tessarund_game)
if(TARGET world_combat_tests)
  target_link_options(world_combat_tests PRIVATE LINKER:--allow-multiple-definition)
endif()
