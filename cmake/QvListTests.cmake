# Run after a test program is linked: writes the program's test list (--gtest_list_tests) to
# LIST, which CTest reads (QvTestShards.cmake) to give the program its tests. A program that
# cannot list its tests fails the build here, naming the program.
#   cmake -D LAUNCHER=... -D PROGRAM=... -D LIST=... -P QvListTests.cmake
execute_process(COMMAND ${LAUNCHER} ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  file(REMOVE ${LIST})
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${rc}):\n${out}${err}")
endif()
file(WRITE ${LIST}.tmp "${out}")
file(RENAME ${LIST}.tmp ${LIST})
