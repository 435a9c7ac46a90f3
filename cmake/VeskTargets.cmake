# Helpers that give every folder of the project the same shape.

# vesk_add_library(<name> [DEPS <libs>...] [PRIVATE_DEPS <libs>...])
# One static library from the .cpp files of the calling folder (not its
# subfolders: each folder is its own library, so work in one folder never
# breaks the build of another). The include root is src/ (or the folder's own
# top for tools), so headers are included as "kit/kit.h".
#
# The libraries named in VESK_LINK_CIRCLE call one another in a circle. A
# linker that reads each static library once, in order (GNU ld), cannot
# resolve a circle from any order, so the circle links as one group that the
# linker searches again until nothing new resolves. For such a library the
# archive is the target <name>_code, and <name> is the interface that links
# the whole group; its DEPS inside the circle are the group itself and its
# DEPS outside follow the group on the link line.
function(vesk_add_library name)
  cmake_parse_arguments(ARG "" "INCLUDE_ROOT" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _sources)
    set(_empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    if(NOT EXISTS "${_empty}")
      file(WRITE "${_empty}" "// This library has no sources yet.\n")
    endif()
    set(_sources "${_empty}")
  endif()
  set(_archive ${name})
  if(name IN_LIST VESK_LINK_CIRCLE)
    set(_archive ${name}_code)
    list(REMOVE_ITEM ARG_DEPS ${VESK_LINK_CIRCLE})
    list(REMOVE_ITEM ARG_PRIVATE_DEPS ${VESK_LINK_CIRCLE})
    list(TRANSFORM VESK_LINK_CIRCLE APPEND _code OUTPUT_VARIABLE _group)
    list(JOIN _group "," _group)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_GROUP:RESCAN,${_group}>")
  endif()
  add_library(${_archive} STATIC ${_sources})
  set_target_properties(${_archive} PROPERTIES OUTPUT_NAME ${name})
  if(NOT ARG_INCLUDE_ROOT)
    set(ARG_INCLUDE_ROOT "${PROJECT_SOURCE_DIR}/src")
  endif()
  target_include_directories(${_archive} PUBLIC "${ARG_INCLUDE_ROOT}")
  target_compile_options(${_archive} PRIVATE ${VESK_WARNINGS})
  target_link_libraries(${_archive} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# The settings every test source compiles with, the sanitizers' included: a
# header's inline function compiled in a test and in the runtime is linked
# once, from either, so both must carry the same checks. Test sources share
# one precompiled header of GoogleTest and the standard library.
function(_vesk_test_compile_settings target)
  target_compile_options(${target} PRIVATE ${VESK_WARNINGS})
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}"
                             "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${target} PRIVATE
    VESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VESK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT TARGET vesk_test_pch)
    add_library(vesk_test_pch OBJECT "${PROJECT_SOURCE_DIR}/tests/test_pch.cpp")
    target_compile_options(vesk_test_pch PRIVATE ${VESK_WARNINGS})
    target_compile_definitions(vesk_test_pch PRIVATE
      VESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VESK_BINARY_DIR="${PROJECT_BINARY_DIR}")
    target_link_libraries(vesk_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(vesk_test_pch PRIVATE
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <array> <cstdint> <cstring> <filesystem> <fstream> <functional>
      <map> <memory> <set> <sstream> <string> <string_view> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM vesk_test_pch)
endfunction()

# vesk_add_tests(<area> LIBS <libs>...)
# One test program per tests/<area>/<topic>_test.cpp, named test_<area>_<topic>.
# Test suites are named <area>_<topic> so that `ctest -R <area>_<topic>`
# selects one topic. One program per file keeps unrelated work from breaking
# each other's tests while it is being written. The folder's support/*.cpp
# files are compiled once, as the object library vesk_test_support_<folder>,
# and linked into each of its programs; SUPPORT_FROM names other test folders
# whose support these programs use too (their headers are then found as
# "support/<name>.h" as well).
function(vesk_add_tests area)
  cmake_parse_arguments(ARG "" "" "LIBS;SUPPORT_FROM" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(GLOB _support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
  set(_support_objects)
  foreach(_from ${ARG_SUPPORT_FROM})
    list(APPEND _support_objects vesk_test_support_${_from})
  endforeach()
  if(_support)
    get_filename_component(_folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(_own vesk_test_support_${_folder})
    add_library(${_own} OBJECT ${_support})
    _vesk_test_compile_settings(${_own})
    target_include_directories(${_own} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${_own} PRIVATE ${_support_objects} ${ARG_LIBS} GTest::gtest
                          GTest::gmock Threads::Threads)
    list(PREPEND _support_objects ${_own})
  endif()
  foreach(_test ${_tests})
    get_filename_component(_topic "${_test}" NAME_WE)
    string(REGEX REPLACE "_test$" "" _topic "${_topic}")
    set(_target "test_${area}_${_topic}")
    add_executable(${_target} "${_test}")
    _vesk_test_compile_settings(${_target})
    target_link_libraries(${_target} PRIVATE ${_support_objects} ${ARG_LIBS} GTest::gtest
                          GTest::gmock GTest::gtest_main Threads::Threads)
    gtest_discover_tests(${_target} DISCOVERY_MODE PRE_TEST
      PROPERTIES
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp"
      # A property of its own: the discovery script splits a list value
      # into separate arguments, and the second would be dropped.
      ENVIRONMENT_MODIFICATION "VESK_HEADLESS=set:1")
  endforeach()
endfunction()

# vesk_add_bench(<name> SOURCES <files>... [LIBS <libs>...])
# A Google Benchmark program. Figures are printed, never asserted.
function(vesk_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_compile_options(bench_${name} PRIVATE ${VESK_WARNINGS})
  # The helpers the programs share (counter_summary.h).
  target_include_directories(bench_${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark
                        Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY VESK_BENCH_PROGRAMS bench_${name})
endfunction()

# vesk_add_fuzzer(<name> SOURCES <files>... [LIBS <libs>...])
# The sources define LLVMFuzzerTestOneInput and VeskWriteSeedCorpus(dir),
# which writes the seed corpus with the game builder. Every build gets a
# replay program, registered as the test fuzz_replay.<name>, that writes the
# corpus and runs each seed through the entry point (so the corpus runs under
# the sanitizer build with any compiler); with clang a libFuzzer binary
# fuzz_<name> is built too.
function(vesk_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(_replay fuzz_${name}_replay)
  if(NOT TARGET vesk_fuzz_replay_main)
    add_library(vesk_fuzz_replay_main OBJECT "${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp")
    target_compile_options(vesk_fuzz_replay_main PRIVATE ${VESK_WARNINGS})
    target_include_directories(vesk_fuzz_replay_main PRIVATE "${PROJECT_SOURCE_DIR}/fuzz")
  endif()
  add_executable(${_replay} ${ARG_SOURCES})
  target_compile_options(${_replay} PRIVATE ${VESK_WARNINGS})
  target_include_directories(${_replay} PRIVATE "${PROJECT_SOURCE_DIR}/fuzz")
  target_link_libraries(${_replay} PRIVATE vesk_fuzz_replay_main ${ARG_LIBS} Threads::Threads)
  set(_corpus "${CMAKE_CURRENT_BINARY_DIR}/corpus/${name}")
  add_test(NAME fuzz_replay.${name} COMMAND ${_replay} --seed-and-replay "${_corpus}")
  set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp;VESK_HEADLESS=1")
  if(VESK_FUZZ_BUILD)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_include_directories(fuzz_${name} PRIVATE "${PROJECT_SOURCE_DIR}/fuzz")
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS} Threads::Threads)
  endif()
endfunction()

# vesk_add_child_folders()
# Adds every direct subfolder of the calling folder that has a CMakeLists.txt,
# in name order, so a new folder needs no line elsewhere.
macro(vesk_add_child_folders)
  file(GLOB _vesk_children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT _vesk_children)
  foreach(_vesk_child ${_vesk_children})
    if(IS_DIRECTORY "${_vesk_child}" AND EXISTS "${_vesk_child}/CMakeLists.txt")
      add_subdirectory("${_vesk_child}")
    endif()
  endforeach()
endmacro()
