# The lobby module's dispatch of a large group-information message.
tess_add_bench(lobby_modules_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modules_groupinfo_bench.cpp
  LIBS tessarund_lobby)
