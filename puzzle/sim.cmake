# The puzzle's simulation, rules and sound.
target_sources(pelmoran_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soft_body.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/floating_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound_sdl.cpp)
target_link_libraries(pelmoran_core PUBLIC PkgConfig::SDL12)

# The physics step is optimised in every build, sanitizers included: the tests play minutes of
# game time, which unoptimised vector arithmetic under the sanitizers would stretch to a minute.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soft_body.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules.cpp
  TARGET_DIRECTORY pelmoran_core
  PROPERTIES COMPILE_OPTIONS "-O2")
