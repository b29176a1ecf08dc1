# Typed elements, containers, message classes and framing of the lobby library.
tess_add_test(lobby_elements_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/elements/elements_container_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/elements/elements_codec_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/elements/elements_framing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/elements/elements_message_test.cpp
  LIBS tessarund_lobby)

# Received bytes: the body decoder, the frame decoders and the stream cutter.
tess_add_fuzzer(lobby_elements_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/elements/elements_fuzz.cpp
  LIBS tessarund_lobby)
