# The catalogue and its pictures, the picture cache and the drawing primitives.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pixel_colour.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_formats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_loading.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_cache.cpp)
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/draw_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/draw_shapes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/draw_translucent.cpp)
