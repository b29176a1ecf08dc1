tess_add_test(puzzle_sim_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sim_soft_body_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim_contacts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim_floating_texts_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim_sound_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim_game_test.cpp
  LIBS pelmoran_core)
