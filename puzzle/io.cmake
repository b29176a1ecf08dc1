# The puzzle's ties to the machine: configuration, input, data files, screenshots, start-up.
target_sources(pelmoran_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hwconfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp)
target_link_libraries(pelmoran_core PUBLIC PkgConfig::SDL12 OpenGL::GL)

add_executable(pelmoran main.cpp)
tess_setup_target(pelmoran)
target_link_libraries(pelmoran PRIVATE pelmoran_core PkgConfig::SDL12 OpenGL::GL)
