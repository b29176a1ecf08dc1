# One login poll with a flooding router: the read budget against maximal frames.
tess_add_bench(lobby_client_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_poll_bench.cpp
  LIBS tessarund_lobby)
