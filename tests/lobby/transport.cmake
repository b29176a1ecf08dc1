# Tests of the lobby library's wire below the framing: addresses, FIFOs, queues, sockets and
# transport connections against a small service on the loopback address.
tess_add_test(lobby_transport_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/transport/transport_address_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transport/transport_fifo_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transport/transport_queue_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transport/transport_tcp_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transport/transport_connection_test.cpp
  LIBS tessarund_lobby)
