# The program's entry: start-up stages, message loop, tick, idle step, game clock, window
# procedure and shutdown.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/entry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_loop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shutdown.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_errors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_stage1.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_stage2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_procedure.cpp)
