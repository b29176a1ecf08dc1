# One place for warnings, sanitizers and include roots, applied to every target.

# Tests are registered with CTest one test suite per process: a sanitizer build spends most of a
# short test's time starting the process (shared libraries, shadow memory, the leak check at
# exit), so one process per test case costs more than the tests themselves. ON registers every
# test case on its own, for a developer who wants `ctest -R Suite.Case`.
option(TESS_TEST_PER_CASE "Register each GoogleTest case as its own CTest test" OFF)
# Test programs whose cases need a process each: the program tests start the game's spine in the
# test process, and a start-up after an earlier case's shutdown still reaches that case's display
# through program-wide state (AddressSanitizer: use after free in the video player).
set(TESS_TEST_PROGRAMS_PER_CASE frame_program_tests)
# Suites that open real windows. Each runs on a virtual X server of its own (scripts/own-display),
# so they run beside the other tests instead of one at a time on a shared server. They are long,
# so they start first (COST), and the short tests fill the processors beside them instead of
# leaving one idle at the end.
set(TESS_OWN_DISPLAY_SUITES
    "^(Program[A-Za-z]*|PlatformWindowReal|PlatformDisplayReal|PuzzleDrawWindow|PuzzleGameWindow|PuzzleIoProgram)$")
# `make test` shares the processors out between the window suites and the rest. The window
# suites judge the game by what it draws in time, so they run at the normal priority and share a
# resource "cpu" of two slots a processor and two more (scripts/cpu-slots), each holding the
# slots it keeps busy. Every other test runs at a lower priority (nice 10) and holds one slot of
# a resource "background" of one slot a processor: they take the processor time the window suites leave
# idle, which is most of it, instead of waiting for the window suites to end, and a window suite
# that needs its processor gets it back at once. Most window suites hold one slot: the game
# under test mostly waits for its next frame and the test for what it should see (under the
# sanitizers such a suite keeps 0.15 to 0.5 of a processor busy, measured alone, and takes as
# long beside three others on two processors), so
# two of them share a processor. The window suites that keep more than half of one busy hold two.
# Those that run two games, a game and the lobby's servers, or the puzzle's simulation beside its
# window hold three and count as two PROCESSORS: their programs judge each other by time, so
# little runs beside them, and they start first of all (later they would wait for most slots to
# be free at once); the two slots more than two a processor let two of them overlap on two
# processors, where they would otherwise run one after the other. Run without a resource file (plain `ctest -j N`), the
# slots are ignored and PROCESSORS alone counts.
set(TESS_BUSY_DISPLAY_SUITES
    "^(ProgramCampaign|ProgramSavedGames|ProgramMapFog|ProgramLastKeep|ProgramTutorial|ProgramBuildTrain|ProgramGarrison|ProgramBattleScreen|ProgramVideo|ProgramOnline|PlatformWindowReal|PlatformDisplayReal|PuzzleDrawWindow|PuzzleIoProgram)$")
set(TESS_TWO_PROCESSOR_SUITES
    "^(ProgramLanGame|ProgramTakeover|ProgramOnlineLogin|ProgramOnlineLobby|ProgramOnlineGames|ProgramOnlineStore|ProgramOnlineStoreBattle|PuzzleGameWindow)$")
# The slots of a test that is not a window suite, for tests registered outside TessListSuites.
set(TESS_BACKGROUND_SLOTS "background:1")
# Their priority: a launcher before the test's command.
set(TESS_BACKGROUND_LAUNCHER nice -n10)
# Precompiled GoogleTest and standard headers for the test programs.
option(TESS_TEST_PCH "Precompile the GoogleTest and standard headers of the test programs" ON)

# Unity batches: the libraries' sources are compiled up to TESS_UNITY_BATCH_SIZE at a time, each
# batch as one file (build/<preset>/CMakeFiles/<library>.dir/Unity/unity_<room>_<n>_cxx.cxx). A
# batch holds files of one top folder (room) only, in the order its CMakeLists.txt lists them, so
# that a file added to one room changes the batches of that room alone.
# Files of a batch share one translation unit, so two files that define the same name at file
# scope (in an anonymous namespace, static, or a macro left defined) clash there: the compiler
# reports "redefinition of 'Name'" (or "reference to 'Name' is ambiguous") in the later file,
# with "In file included from .../Unity/unity_<room>_<n>_cxx.cxx". Rename one of the two where
# that is cleaner, or add the later file to cmake/UnitySkip.cmake (its SKIP_UNITY_BUILD_INCLUSION
# property), which compiles it on its own. Files with compile options of their own never join a
# batch.
option(TESS_UNITY_BUILD "Compile the libraries in unity batches" OFF)
set(TESS_UNITY_BATCH_SIZE 16 CACHE STRING "Sources in one unity batch of a library")
# The test programs compile in unity batches too, up to TESS_TEST_UNITY_BATCH_SIZE of one
# program's files at a time; a test file whose file-scope names clash with a neighbour's is listed
# in cmake/UnitySkipTests.cmake and compiles alone.
set(TESS_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Sources in one unity batch of a test program")

function(tess_unity_build target)
  if(NOT TESS_UNITY_BUILD)
    return()
  endif()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  include(${PROJECT_SOURCE_DIR}/cmake/UnitySkip.cmake)
  list(TRANSFORM TESS_UNITY_SKIP PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${TESS_UNITY_SKIP} TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  # Each C++ source joins the batch of its room: <room>_<n>, n counting batches of that room.
  get_target_property(_sources ${target} SOURCES)
  foreach(_source IN LISTS _sources)
    cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE _path)
    if(NOT _path MATCHES "\\.cpp$" OR _path IN_LIST TESS_UNITY_SKIP)
      continue()
    endif()
    cmake_path(RELATIVE_PATH _path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _relative)
    string(REGEX REPLACE "/.*" "" _room "${_relative}")
    if(NOT DEFINED _count_${_room})
      set(_count_${_room} 0)
    endif()
    math(EXPR _batch "${_count_${_room}} / ${TESS_UNITY_BATCH_SIZE}")
    math(EXPR _count_${_room} "${_count_${_room}} + 1")
    set_source_files_properties(${_path} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP "${_room}_${_batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

function(tess_setup_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(TESS_SANITIZE OR TESS_FUZZ OR TESS_FUZZERS)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(TESS_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(TESS_FUZZ OR TESS_FUZZERS)
    # The libraries carry the fuzzers' coverage instrumentation; programs and tests link them
    # without libFuzzer (the sanitizer runtime answers the coverage calls), so one build of the
    # libraries serves the tests, the programs and the fuzzers.
    get_target_property(_type ${target} TYPE)
    get_target_property(_plain ${target} TESS_NO_COVERAGE)
    if(_type MATCHES "STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY" AND NOT _plain)
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endif()
endfunction()

# A program that links the game and does not start through the program's entry (a test, a fuzzer,
# a benchmark, a sample builder) installs the rooms' interfaces for the rooms below them before
# its first step, as the entry does.
function(tess_install_room_interfaces target)
  # Compiled once and its object linked into each: about two hundred programs link it.
  if(NOT TARGET tess_room_interfaces_installed)
    add_library(tess_room_interfaces_installed OBJECT
                ${PROJECT_SOURCE_DIR}/tests/support/room_interfaces_installed.cpp)
    set_target_properties(tess_room_interfaces_installed PROPERTIES TESS_NO_COVERAGE ON)
    tess_setup_target(tess_room_interfaces_installed)
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:tess_room_interfaces_installed>)
endfunction()

# Sets `out` when one of the libraries, or a library they link, is the game's library: a test that
# reaches the game through a test support library (the world builder, the graphics fixture ...)
# installs the rooms' interfaces as one that links the game directly.
function(tess_links_game out)
  set(_todo ${ARGN})
  set(_seen "")
  while(_todo)
    list(POP_FRONT _todo _lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _lib "${_lib}")
    if(_lib IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_lib})
    if(_lib STREQUAL "tessarund_game")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${_lib})
      get_target_property(_links ${_lib} INTERFACE_LINK_LIBRARIES)
      if(_links)
        list(APPEND _todo ${_links})
      endif()
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Installs the rooms' interfaces in `target` when it reaches the game's library. Called at the end
# of the top folder, when every support library it may link is defined.
function(tess_install_room_interfaces_if_game target)
  get_target_property(_links ${target} LINK_LIBRARIES)
  tess_links_game(_game ${_links})
  if(_game)
    tess_install_room_interfaces(${target})
  endif()
endfunction()

# tess_add_test(name SOURCES a.cpp ... [LIBS lib ...])
# One GoogleTest program, its tests registered with CTest (see TESS_TEST_PER_CASE).
function(tess_add_test name)
  if(NOT TESS_TESTS OR TESS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tess_setup_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                 CALL tess_install_room_interfaces_if_game [[${name}]])")
  if(TESS_UNITY_BUILD)
    include(${PROJECT_SOURCE_DIR}/cmake/UnitySkipTests.cmake)
    list(TRANSFORM TESS_UNITY_SKIP_TESTS PREPEND ${PROJECT_SOURCE_DIR}/)
    set_source_files_properties(${TESS_UNITY_SKIP_TESTS} TARGET_DIRECTORY ${name}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${TESS_TEST_UNITY_BATCH_SIZE})
  endif()
  if(TESS_TEST_PCH)
    # Every test program reuses one precompiled GoogleTest header, built once.
    if(NOT TARGET tess_test_pch)
      # Compiled with the flags of a test program (no coverage instrumentation), as the reuse
      # needs.
      add_library(tess_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
      set_target_properties(tess_test_pch PROPERTIES TESS_NO_COVERAGE ON)
      tess_setup_target(tess_test_pch)
      target_link_libraries(tess_test_pch PRIVATE GTest::gtest GTest::gmock)
      # GoogleTest and the standard headers most test files include.
      target_precompile_headers(tess_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>
        <algorithm> <array> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
        <filesystem> <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string>
        <thread> <utility> <vector>)
    endif()
    target_precompile_headers(${name} REUSE_FROM tess_test_pch)
  endif()
  set(_env "TESS_TEST_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  if(TESS_TEST_PER_CASE OR name IN_LIST TESS_TEST_PROGRAMS_PER_CASE)
    # The discovered cases start through the target's emulator: the background priority.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${TESS_BACKGROUND_LAUNCHER}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "${_env}" RESOURCE_GROUPS ${TESS_BACKGROUND_SLOTS})
    return()
  endif()
  # After each link the program lists its suites and a CTest file registers one test per suite,
  # as gtest_discover_tests does per case.
  set(_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "TEST_EXECUTABLE=$<TARGET_FILE:${name}>"
            -D "TEST_FILE=${_file}" -D "TEST_PROGRAM=${name}"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "TEST_ENVIRONMENT=${_env}"
            -D "OWN_DISPLAY_SUITES=${TESS_OWN_DISPLAY_SUITES}"
            -D "BUSY_DISPLAY_SUITES=${TESS_BUSY_DISPLAY_SUITES}"
            -D "TWO_PROCESSOR_SUITES=${TESS_TWO_PROCESSOR_SUITES}"
            -D "BACKGROUND_LAUNCHER=${TESS_BACKGROUND_LAUNCHER}"
            -D "BACKGROUND_SLOTS=${TESS_BACKGROUND_SLOTS}"
            -D "OWN_DISPLAY=${PROJECT_SOURCE_DIR}/scripts/own-display"
            -P ${PROJECT_SOURCE_DIR}/cmake/TessListSuites.cmake
    BYPRODUCTS ${_file}
    VERBATIM)
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE ${_include}
    "if(EXISTS \"${_file}\")\n  include(\"${_file}\")\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# tess_add_fuzzer(name SOURCES a.cpp ... [LIBS lib ...])
# A libFuzzer target, built beside the tests (TESS_FUZZERS) or alone (TESS_FUZZ), and run for a
# bounded time by scripts/run-fuzz. Beside the tests it is also a test of its own, "Fuzz/name",
# which runs among the other tests at their lower priority: over its seeds and saved findings, or
# fuzzing for TESS_FUZZ_SECONDS when that is set (`make test` sets it).
function(tess_add_fuzzer name)
  if(NOT TESS_FUZZ AND NOT TESS_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tess_setup_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                 CALL tess_install_room_interfaces_if_game [[${name}]])")
  if(TESS_SHARED_LIBS)
    # The coverage counters of the shared game libraries register with libFuzzer's runtime in
    # the program, which must export its symbols for them; without it the fuzzer runs blind.
    target_link_options(${name} PRIVATE -rdynamic)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY TESS_FUZZERS ${name})
  if(TESS_FUZZERS AND TESS_TESTS)
    add_test(NAME Fuzz/${name} COMMAND ${TESS_BACKGROUND_LAUNCHER} bash
             ${PROJECT_SOURCE_DIR}/scripts/run-fuzz --one ${CMAKE_BINARY_DIR} ${name})
    set_tests_properties(Fuzz/${name} PROPERTIES LABELS fuzz
                         RESOURCE_GROUPS ${TESS_BACKGROUND_SLOTS})
  endif()
endfunction()

# tess_add_bench(name SOURCES a.cpp ... [LIBS lib ...])
function(tess_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tess_setup_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                 CALL tess_install_room_interfaces_if_game [[${name}]])")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Adds every listed subfolder of the current folder that has a CMakeLists.txt.
macro(tess_add_existing_subdirs)
  foreach(_dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()
