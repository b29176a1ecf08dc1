# Text: bitmap fonts of the catalogue and outline fonts rendered by FreeType.
find_package(Freetype REQUIRED)
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/bitmap_font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outline_font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_codepage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_draw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_wrap.cpp)
target_link_libraries(tessarund_game PRIVATE Freetype::Freetype)
