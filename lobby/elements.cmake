# Typed elements, pointer containers, message classes and framing of the lobby library, and the
# allocator hook every library object is allocated through.
target_sources(tessarund_lobby PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/allocator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug_hook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointer_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typed_element.cpp
  ${CMAKE_CURRENT_LIST_DIR}/element_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/element_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_class.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_framing.cpp
)
