tess_add_test(puzzle_sim_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sim/sim_soft_body_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/sim_contacts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/sim_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/sim_floating_texts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/sim_sound_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/sim_game_test.cpp
  LIBS pelmoran_core)
