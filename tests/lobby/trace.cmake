# The trace log of exchanged messages.
tess_add_test(lobby_trace_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trace/trace_log_test.cpp
  LIBS tessarund_lobby)
