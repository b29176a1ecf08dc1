# Tests of the sprites: pixel operations, animation sets and their frame pictures, frame drawing
# in both layouts (with the sample sets), and the memory budgets.
if(TARGET graphics_test_fixture AND TARGET tess_sample_animation AND TARGET tess_sample_gamedata)
  tess_add_test(graphics_sprite_tests
      SOURCES sprites/pixel_ops_test.cpp sprites/pixel_rows_test.cpp sprites/memory_budget_test.cpp
              sprites/animation_set_test.cpp
              sprites/sprite_frame_test.cpp
      LIBS graphics_test_fixture tess_sample_animation tess_sample_gamedata)
endif()

tess_add_fuzzer(fuzz_animation SOURCES sprites/fuzz_animation.cpp LIBS tessarund_game)
