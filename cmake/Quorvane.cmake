# Shared build rules: compile flags, sanitizers and the per-folder library helpers.

# Narrow literals are GBK bytes in the program (the files and the panel hold GBK);
# sources stay UTF-8. u8"..." literals stay UTF-8 for Qt and host file names.
# GB18030 is GBK's superset with identical bytes for every GBK character; it is named here
# because the standard library's own literals hold characters GBK lacks ("\u00b5s" in
# <chrono>), which a pure GBK execution set refuses to compile.
# A dropped Result or [[nodiscard]] success flag is an error: a call that means to drop one
# says so with a (void) cast and a comment why. A switch over an enumeration that leaves a
# value out is an error too: a new value is found at every switch that must handle it. So is a
# printf template whose arguments do not match it (the texts files hold such templates).
# A shared precompiled header that a target's flags refuse is named (-Winvalid-pch), not
# silently parsed again.
set(QV_COMMON_FLAGS -finput-charset=UTF-8 -fexec-charset=GB18030 -Wall -Wextra -Wno-unused-parameter
                    -Werror=unused-result -Werror=switch -Werror=format -Winvalid-pch)

if(QV_SANITIZE STREQUAL "address")
  set(QV_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(QV_SANITIZE STREQUAL "thread")
  set(QV_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(QV_SAN_FLAGS)
  add_compile_options(${QV_SAN_FLAGS})
  add_link_options(${QV_SAN_FLAGS})
endif()

# Unity builds: each target's sources are compiled eight to a unit, which parses each header
# and instantiates each template once per unit instead of once per file (most of CI's time on
# two cores). A file that cannot share a unit (a system header that clashes with another's, a
# file-scope name its neighbours also define) is named with qv_alone() in its folder.
option(QV_UNITY_BUILD "Compile each target's sources in batches" ON)
set(CMAKE_UNITY_BUILD ${QV_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
function(qv_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# LLVM's linker links a sanitizer-built test program in half the time of the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QV_HAS_LLD)
if(QV_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Collect the sources of a folder: every .cpp/.h below it except the ui/ subfolder
# (Qt dialogs, built by qv_ui_library) and the subfolders named in EXCLUDE, which
# are targets of their own.
function(qv_collect_sources out dir)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/ui/")
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(qv_apply_flags target)
  target_compile_options(${target} PRIVATE ${QV_COMMON_FLAGS})
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()

# Precompiled headers: parsing Qt, GoogleTest and the standard library dominates the build
# (most of CI's time on two cores). KIND is one of STD, QT, TEST, QTTEST.
set(QV_PCH_STD <algorithm> <array> <atomic> <cstdint> <cstring> <filesystem> <functional>
               <map> <memory> <mutex> <optional> <string> <string_view> <thread> <vector>
               <fmt/format.h>)
function(qv_precompile target kind)
  set(headers ${QV_PCH_STD})
  if(kind MATCHES "QT")
    list(APPEND headers <QtWidgets/QtWidgets>)
  endif()
  if(kind MATCHES "TEST")
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  if(kind STREQUAL "QTTEST")
    list(APPEND headers <QtTest/QtTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The libraries of one kind share one precompiled header, as the test programs do: each is 90
# to 300 MB, and one per library made the release tree 3.5 GB. The libraries that link Qt
# compile with -fPIC and Qt's definitions, which a header made without them refuses, so they
# are a kind of their own (STD_QT); the owner links QT_LIB to get the same flags.
# Every library of ours, and those that carry Qt to whatever links them, recorded as they are
# declared; a library must be declared before the ones that link it, so its kind is known.
set_property(GLOBAL PROPERTY QV_LIBRARIES "")
set_property(GLOBAL PROPERTY QV_QT_LIBRARIES "")
function(qv_record_library name carries_qt)
  set_property(GLOBAL APPEND PROPERTY QV_LIBRARIES ${name})
  if(carries_qt)
    set_property(GLOBAL APPEND PROPERTY QV_QT_LIBRARIES ${name})
  endif()
endfunction()
function(qv_links_qt owner)
  get_property(libs GLOBAL PROPERTY QV_LIBRARIES)
  get_property(qt_libs GLOBAL PROPERTY QV_QT_LIBRARIES)
  set(result FALSE)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^Qt6::" OR dep IN_LIST qt_libs)
      set(result TRUE)
    elseif(NOT dep MATCHES "::" AND NOT dep IN_LIST libs)
      message(FATAL_ERROR "${owner} links ${dep}, which is not declared yet: declare ${dep} "
                          "first, so whether it carries Qt is known")
    endif()
  endforeach()
  set(qv_links_qt_result ${result} PARENT_SCOPE)
endfunction()
function(qv_share_precompiled target kind qt_lib)
  set(owner qv_pch_lib_${kind})
  if(NOT TARGET ${owner})
    file(WRITE ${CMAKE_BINARY_DIR}/qv_pch_empty.cpp "")
    add_library(${owner} OBJECT ${CMAKE_BINARY_DIR}/qv_pch_empty.cpp)
    target_link_libraries(${owner} PRIVATE ${qt_lib} fmt::fmt Threads::Threads)
    if(kind STREQUAL "QT")
      qv_precompile(${owner} QT)
    else()
      qv_precompile(${owner} STD)
    endif()
    qv_apply_flags(${owner})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# qv_library(<name> [DIR <subdir>] [EXCLUDE subdirs...] [DEPS libs...] [QT] [OWN_PCH])
# OWN_PCH: a library whose system flags define macros the shared header was made without.
# One static library per folder; headers are included as "<folder>/<file>.h".
function(qv_library name)
  cmake_parse_arguments(A "QT;OWN_PCH" "DIR" "EXCLUDE;DEPS" ${ARGN})
  if(A_DIR)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR})
  else()
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  qv_collect_sources(srcs ${dir} EXCLUDE ${A_EXCLUDE})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} fmt::fmt Threads::Threads)
  qv_links_qt(${name} ${A_DEPS})
  if(A_QT)
    set(qv_links_qt_result TRUE)
  endif()
  qv_record_library(${name} ${qv_links_qt_result})
  if(A_OWN_PCH)
    qv_precompile(${name} STD)
  elseif(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    qv_share_precompiled(${name} QT Qt6::Widgets)
  elseif(qv_links_qt_result)
    qv_share_precompiled(${name} STD_QT Qt6::Core)
  else()
    qv_share_precompiled(${name} STD "")
  endif()
  qv_apply_flags(${name})
endfunction()

# qv_ui_library(<folder>): the Qt dialogs of <folder>, in <folder>/ui/, as <folder>_ui.
function(qv_ui_library folder)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  add_library(${folder}_ui STATIC ${srcs})
  target_include_directories(${folder}_ui PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${folder}_ui PUBLIC ${folder} ${A_DEPS} platform_widgets Qt6::Widgets)
  set_target_properties(${folder}_ui PROPERTIES AUTOMOC ON)
  qv_record_library(${folder}_ui TRUE)
  qv_share_precompiled(${folder}_ui QT Qt6::Widgets)
  qv_apply_flags(${folder}_ui)
endfunction()

# What every test program compiles with: GoogleTest, the shared fixtures, -fPIC (programs
# linking Qt get it anyway) and, for QTTEST, Qt Widgets and the test library's headers. The
# test library's own definitions name each program's folders, which no test uses and which
# would keep the programs from sharing a precompiled header.
function(qv_test_compile_setup target kind)
  target_link_libraries(${target} PRIVATE qv_test_fixtures GTest::gtest GTest::gmock fmt::fmt Threads::Threads)
  target_compile_options(${target} PRIVATE -fPIC)
  if(kind STREQUAL "QTTEST")
    target_link_libraries(${target} PRIVATE Qt6::Widgets $<LINK_ONLY:Qt6::Test>)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE QT_TESTLIB_LIB)
  endif()
endfunction()

# qv_test_dir(<name> DEPS libs... [QT] [LABELS threads] [SOURCES files... PREFIX p]
#             [SLOW patterns...]): every .cpp of the current tests folder (or only SOURCES) in
# one GoogleTest program; its tests run as CTest tests of about QV_TEST_GROUP_SIZE test cases
# each (ctest -j; see QvTestShards.cmake), their names led by PREFIX when given. QT brings Qt
# Widgets and the Qt test library.
# Programs labelled "threads" (threaded, headless) run again under ThreadSanitizer.
# A test case may take a minute before the program's watchdog names it as hung and ends the
# run; the few that need longer (GoogleTest patterns under SLOW, e.g. "UndoRingCap.*") run
# alone with five minutes and the label "slow".
set(QV_TEST_TIMEOUT 60)
set(QV_SLOW_TEST_TIMEOUT 300)
set(QV_TEST_GROUP_SIZE 20)
function(qv_test_dir name)
  cmake_parse_arguments(A "QT" "PREFIX" "DEPS;LABELS;SOURCES;SLOW" ${ARGN})
  if(QV_THREAD_TESTS_ONLY AND NOT "threads" IN_LIST A_LABELS)
    return()
  endif()
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${srcs})
  # Test files keep their helpers in anonymous namespaces under short common names: each is
  # compiled alone.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    set(kind QTTEST)
  else()
    set(kind TEST)
  endif()
  qv_test_compile_setup(${name} ${kind})
  # The test programs of one kind share one precompiled header: each is hundreds of MB and
  # costs a minute of a CI core. A program whose flags differ (it links a Qt library the
  # others do not) silently falls back to parsing the headers; -Winvalid-pch shows which.
  if(NOT TARGET qv_pch_${kind})
    file(WRITE ${CMAKE_BINARY_DIR}/qv_pch_empty.cpp "")
    add_library(qv_pch_${kind} OBJECT ${CMAKE_BINARY_DIR}/qv_pch_empty.cpp)
    qv_test_compile_setup(qv_pch_${kind} ${kind})
    qv_precompile(qv_pch_${kind} ${kind})
    qv_apply_flags(qv_pch_${kind})
  endif()
  target_precompile_headers(${name} REUSE_FROM qv_pch_${kind})
  qv_apply_flags(${name})
  # The launcher sets the shared test environment (offscreen Qt, dummy audio, leak
  # suppressions) for listing the tests and for every run.
  set(launcher ${PROJECT_SOURCE_DIR}/tests/run_test.sh)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.txt)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D LAUNCHER=${launcher} -D PROGRAM=$<TARGET_FILE:${name}>
            -D LIST=${list_file} -P ${PROJECT_SOURCE_DIR}/cmake/QvListTests.cmake
    VERBATIM)
  # CTest reads the list through this file; QvTestShards.cmake says how it groups the tests.
  set(shards ${CMAKE_CURRENT_BINARY_DIR}/${name}_shards.cmake)
  file(GENERATE OUTPUT ${shards} CONTENT
"set(QV_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(QV_LIST [==[${list_file}]==])
set(QV_LAUNCHER [==[${launcher}]==])
set(QV_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(QV_NAME [==[${name}]==])
set(QV_PREFIX [==[${A_PREFIX}]==])
set(QV_SLOW [==[${A_SLOW}]==])
set(QV_LABELS [==[${A_LABELS}]==])
set(QV_TIMEOUT ${QV_TEST_TIMEOUT})
set(QV_SLOW_TIMEOUT ${QV_SLOW_TEST_TIMEOUT})
set(QV_GROUP_SIZE ${QV_TEST_GROUP_SIZE})
include([==[${PROJECT_SOURCE_DIR}/cmake/QvTestShards.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${shards})
endfunction()
