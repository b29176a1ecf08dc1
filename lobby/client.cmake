# The lobby client object with its flat interface and callback dispatchers, the pumps and
# routing, the login module, and the other modules as far as they exist.
target_sources(tessarund_lobby PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/callback_dispatchers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/login_module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service_modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/not_yet_built.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lobby_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_pump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flat_interface.cpp)
