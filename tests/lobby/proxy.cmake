# Persistent data through the proxies, against our fake service on the loopback address.
tess_add_test(lobby_proxy_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/proxy/persistent_test.cpp
  LIBS tessarund_lobby tess_fake_lobby_service)
