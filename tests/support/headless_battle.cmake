# The headless battle runner of the computer-player tests and benchmarks (bench/ai includes this
# file too: the benchmarks are built without the tests).
if(NOT TARGET tess_headless_battle)
  add_library(tess_headless_battle STATIC ${CMAKE_CURRENT_LIST_DIR}/headless_battle.cpp
      ${CMAKE_CURRENT_LIST_DIR}/newcomer.cpp)
  tess_setup_target(tess_headless_battle)
  target_link_libraries(tess_headless_battle PUBLIC tessarund_game)
  target_compile_definitions(tess_headless_battle PRIVATE
      TESS_SAMPLE_INSTALL_DIR="${CMAKE_BINARY_DIR}/sample-install")
  if(TARGET sample_install)
    add_dependencies(tess_headless_battle sample_install)
  endif()
endif()
