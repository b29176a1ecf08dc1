# Encoding and decoding of a typical service reply.
tess_add_bench(lobby_elements_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/elements_bench.cpp
  LIBS tessarund_lobby)
