# The battle map: view record and tile grid, view geometry, passability grid, path planner.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/map_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/map_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pass_grid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_planner.cpp)
