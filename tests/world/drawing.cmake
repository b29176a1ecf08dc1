# What the world's sprites draw, read back from an in-memory screen: figures, buildings, features,
# items, effects, particles and missiles, and the order and hit tests between them.
# The graphics tests define their display fixture later in the tree, so it is asked for by its
# condition rather than by its target.
if(TARGET tess_sample_graphics AND TARGET tess_sample_animation AND TARGET tess_sample_gamedata)
  tess_add_test(world_drawing_tests
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawing/drawing_fixture.cpp
              ${CMAKE_CURRENT_LIST_DIR}/drawing/figure_drawing_test.cpp
              ${CMAKE_CURRENT_LIST_DIR}/drawing/world_drawing_test.cpp
              ${CMAKE_CURRENT_LIST_DIR}/drawing/feature_drawing_test.cpp
      LIBS world_test_builder graphics_test_fixture tess_sample_animation tess_sample_gamedata)
  if(TARGET world_drawing_tests)
    # The figure tests give the control groups and the speaking unit bodies of their own; their
    # objects come first on the link line, so the linker keeps those.
    target_link_options(world_drawing_tests PRIVATE LINKER:--allow-multiple-definition)
  endif()
endif()
