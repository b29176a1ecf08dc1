# Run after a test program links: lists its GoogleTest suites and writes a CTest file with one
# test per suite (`--gtest_filter=Suite.*`).
# Inputs: TEST_EXECUTABLE TEST_FILE TEST_PROGRAM TEST_WORKING_DIR TEST_ENVIRONMENT, and
# OWN_DISPLAY_SUITES (a pattern of suite names) with OWN_DISPLAY (a launcher that gives each of
# those suites a virtual X server of its own), BUSY_DISPLAY_SUITES and TWO_PROCESSOR_SUITES (those
# of them that keep more than half a processor or two busy): the slots of the "cpu" resource each
# suite holds, two a processor. The other suites run at a lower priority and hold a slot of the
# "background" resource (BACKGROUND_SLOTS), one a processor, started through BACKGROUND_LAUNCHER
# (cmake/ProjectOptions.cmake).
execute_process(
  COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
  WORKING_DIRECTORY ${TEST_WORKING_DIR}
  TIMEOUT 60
  OUTPUT_VARIABLE _out
  ERROR_VARIABLE _err
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  file(REMOVE ${TEST_FILE})
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_rc}):\n${_out}\n${_err}")
endif()

string(REPLACE ";" "\\;" _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
set(_suites)
set(_cases 0)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ ]*)\\.( |$)")
    # A suite line: "Suite." or "Prefix/Suite.  # TypeParam = ...".
    set(_suite "${CMAKE_MATCH_1}")
    set(_has_case OFF)
  elseif(_line MATCHES "^  ([^ ]+)")
    # A case of the current suite; suites whose cases are all disabled get no test.
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT _suite MATCHES "(^|/)DISABLED_")
      math(EXPR _cases "${_cases} + 1")
      if(NOT _has_case)
        list(APPEND _suites "${_suite}")
        set(_has_case ON)
      endif()
    endif()
  endif()
endforeach()

set(_text "# Written by TessListSuites.cmake for ${TEST_PROGRAM}: ${_cases} cases.\n")
foreach(_suite IN LISTS _suites)
  set(_launcher "")
  foreach(_word IN LISTS BACKGROUND_LAUNCHER)
    string(APPEND _launcher "[==[${_word}]==] ")
  endforeach()
  set(_extra " RESOURCE_GROUPS ${BACKGROUND_SLOTS}")
  if(OWN_DISPLAY_SUITES AND _suite MATCHES "${OWN_DISPLAY_SUITES}")
    set(_launcher "[==[${OWN_DISPLAY}]==] ")
    set(_processors 1)
    set(_cost 30)
    set(_slots 1)
    if(TWO_PROCESSOR_SUITES AND _suite MATCHES "${TWO_PROCESSOR_SUITES}")
      set(_processors 2)
      set(_cost 60)
      set(_slots 3)
    elseif(BUSY_DISPLAY_SUITES AND _suite MATCHES "${BUSY_DISPLAY_SUITES}")
      # Before the one-slot suites: CTest starts whatever fits the free slots, so a two-slot
      # suite of the same cost waits until the one-slot suites run out and then runs last.
      set(_cost 45)
      set(_slots 2)
    endif()
    set(_extra " PROCESSORS ${_processors} COST ${_cost} RESOURCE_GROUPS cpu:${_slots}")
  endif()
  string(APPEND _text
    "add_test([==[${_suite}]==] ${_launcher}[==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
    "set_tests_properties([==[${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${TEST_ENVIRONMENT}]==] LABELS [==[${TEST_PROGRAM}]==]${_extra})\n")
endforeach()
file(WRITE ${TEST_FILE} "${_text}")
