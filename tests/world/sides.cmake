# Sides and resources, statistics, technology and prices, the level tables.
tess_add_test(world_sides_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sides/side_resources_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/sides/side_statistics_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/sides/technology_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/placement/object_placement_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/conversion/group_effects_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/conversion/hold_abilities_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/effects/playback_tables_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/effects/sample_effect_sets_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/features/feature_chunks_test.cpp
    LIBS world_test_builder tessarund_game)
if(TARGET world_sides_tests)
  # One test reads the animation records of the installed sample content.
  target_compile_definitions(world_sides_tests PRIVATE
      TESS_SAMPLE_GAMEDATA_DIR="${CMAKE_BINARY_DIR}/sample-install")
  if(TARGET sample_animation)
    add_dependencies(world_sides_tests sample_animation)
  endif()
endif()
tess_add_fuzzer(fuzz_group_effects SOURCES ${CMAKE_CURRENT_LIST_DIR}/conversion/fuzz_group_effects.cpp
                LIBS tessarund_game)
tess_add_fuzzer(fuzz_sprite_chunks SOURCES ${CMAKE_CURRENT_LIST_DIR}/features/fuzz_sprite_chunks.cpp
                LIBS tessarund_game)
