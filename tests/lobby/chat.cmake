# The chat client: scripted lines from a server of our own, and a real IRC server (ngircd) that
# the test starts on 127.0.0.1.
tess_add_test(lobby_chat_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/chat/chat_lines_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chat/chat_ngircd_test.cpp
  LIBS tessarund_lobby)

# Received IRC bytes through the chat client's line reader and handlers.
tess_add_fuzzer(lobby_chat_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat/chat_lines_fuzz.cpp
  LIBS tessarund_lobby)
