# Read by CTest: gives one test program its CTest tests from the list QvListTests.cmake wrote.
# Starting a sanitizer-built test program costs about a second of a core (its relocations and
# the sanitizer's set-up), more than most tests take, so the tests run in groups of about
# QV_GROUP_SIZE, one process per group; a slow test (matching a pattern of QV_SLOW) runs alone
# with the longer time limit and the label "slow". A test that hangs is named by the program's
# own watchdog (tests/fixtures/test_watchdog.cpp) after QV_TEST_TIME_LIMIT seconds.
# Set by the including file: QV_PROGRAM, QV_LIST, QV_LAUNCHER, QV_WORKDIR, QV_NAME, QV_PREFIX,
# QV_SLOW, QV_LABELS, QV_TIMEOUT, QV_SLOW_TIMEOUT, QV_GROUP_SIZE.

if(NOT EXISTS "${QV_LIST}")
  add_test("${QV_NAME}_NOT_BUILT" "${QV_NAME}_NOT_BUILT")
  return()
endif()

# GoogleTest patterns (* and ?) as one regular expression.
set(slow_regex "")
foreach(pattern IN LISTS QV_SLOW)
  string(REPLACE "." "\\." re "${pattern}")
  string(REPLACE "*" ".*" re "${re}")
  string(REPLACE "?" "." re "${re}")
  list(APPEND slow_regex "^${re}$")
endforeach()
list(JOIN slow_regex "|" slow_regex)

file(STRINGS "${QV_LIST}" lines)
set(suite "")
set(group "")
set(group_size 0)
set(group_index 0)
set(group_first "")

macro(qv_close_group)
  if(group_size GREATER 0)
    math(EXPR group_index "${group_index} + 1")
    string(LENGTH "${group_index}" digits)
    set(number "${group_index}")
    if(digits EQUAL 1)
      set(number "0${number}")
    endif()
    list(JOIN group ":" filter)
    set(test_name "${QV_PREFIX}${QV_NAME}.${number}.${group_first}")
    add_test("${test_name}" "${QV_LAUNCHER}" "${QV_PROGRAM}" "--gtest_filter=${filter}")
    math(EXPR limit "${QV_TIMEOUT} * ${group_size}")
    set_tests_properties("${test_name}" PROPERTIES WORKING_DIRECTORY "${QV_WORKDIR}" TIMEOUT ${limit}
                         ENVIRONMENT "QV_TEST_TIME_LIMIT=${QV_TIMEOUT}")
    if(QV_LABELS)
      set_tests_properties("${test_name}" PROPERTIES LABELS "${QV_LABELS}")
    endif()
    set(group "")
    set(group_size 0)
  endif()
endmacro()

foreach(line IN LISTS lines)
  # "Suite." or "Prefix/Suite.  # TypeParam = ..." starts a suite; "  Name" or
  # "  Name/0  # GetParam() = ..." is one of its tests.
  string(REGEX REPLACE "  #.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    set(test "${suite}${CMAKE_MATCH_1}")
    if(slow_regex AND test MATCHES "${slow_regex}")
      add_test("${QV_PREFIX}${test}" "${QV_LAUNCHER}" "${QV_PROGRAM}" "--gtest_filter=${test}")
      set_tests_properties("${QV_PREFIX}${test}" PROPERTIES WORKING_DIRECTORY "${QV_WORKDIR}"
                           TIMEOUT ${QV_SLOW_TIMEOUT} LABELS slow
                           ENVIRONMENT "QV_TEST_TIME_LIMIT=${QV_SLOW_TIMEOUT}")
    else()
      if(group_size EQUAL 0)
        string(REGEX REPLACE "\\.$" "" group_first "${suite}")
        string(REPLACE "/" "_" group_first "${group_first}")
      endif()
      list(APPEND group "${test}")
      math(EXPR group_size "${group_size} + 1")
      if(group_size GREATER_EQUAL QV_GROUP_SIZE)
        qv_close_group()
      endif()
    endif()
  endif()
endforeach()
qv_close_group()
