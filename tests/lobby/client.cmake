# Tests of the lobby client object, its pumps and its login, the latter against a service of our
# own on the loopback address.
tess_add_test(lobby_client_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/client/client_object_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/client_login_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/client/client_match_results_test.cpp
  LIBS tessarund_lobby tess_fake_lobby_service)
