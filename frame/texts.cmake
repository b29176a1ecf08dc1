# The frame's texts and settings: keyed text files, string table, ini files, logs, command line,
# system information, option defaults, countries and naming sets.
target_sources(tessarund_game PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/country_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/defaults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_texts_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keyed_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/naming_sets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string_holder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_format.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_lines.cpp)
