# Orders and order lists, the unit core and the execution of orders.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/order_execution.cpp
    ${CMAKE_CURRENT_LIST_DIR}/order_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/orders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit.cpp)
