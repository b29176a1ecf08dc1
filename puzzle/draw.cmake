# The puzzle's drawing: quads through OpenGL or the software rasterizer, textures and
# backgrounds, bitmap-font text and the widgets.
target_sources(pelmoran_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rasterizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quad_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets.cpp)
target_link_libraries(pelmoran_core PUBLIC PkgConfig::SDL12 OpenGL::GL)
