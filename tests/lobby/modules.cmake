# The lobby module: requests, replies and notices, and the lobby-server connections against our
# fake service on the loopback address.
tess_add_test(lobby_modules_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/modules/lobby_connections_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modules/lobby_replies_test.cpp
  LIBS tessarund_lobby tess_fake_lobby_service)

# LOBBY_MSG bodies through the lobby module's handlers.
tess_add_fuzzer(lobby_replies_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modules/lobby_replies_fuzz.cpp
  LIBS tessarund_lobby)
