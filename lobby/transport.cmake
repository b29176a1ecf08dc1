# The lobby library's wire below the framing: addresses, sockets, byte FIFOs, the TCP and UDP
# transports, transport connections, server connections, message queues and the stopwatch.
target_sources(tessarund_lobby PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fifo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tcp_protocol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stopwatch.cpp)
