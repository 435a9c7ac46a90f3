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
# one precompiled header of GoogleTest and the standard library. No path of
# this build is compiled into them: the few tests that need one (the source
# tree's golden files, the player program) include "vesk_test_paths.h", so
# the compiler cache serves every other test object to a build of the same
# tree in another folder.
function(_vesk_test_compile_settings target)
  target_compile_options(${target} PRIVATE ${VESK_WARNINGS})
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}"
                             "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_BINARY_DIR}/test_paths")
  if(NOT TARGET vesk_test_pch)
    add_library(vesk_test_pch OBJECT "${PROJECT_SOURCE_DIR}/tests/test_pch.cpp")
    target_compile_options(vesk_test_pch PRIVATE ${VESK_WARNINGS})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # clang's precompiled header names the files it was made from by their
      # full paths and reads them again when it is used. The cache serves the
      # header made by a build in another folder (cmake/ccache-launch.sh), so
      # it carries those files' contents within itself and needs no folder
      # but its own.
      target_compile_options(vesk_test_pch PRIVATE "SHELL:-Xclang -fmodules-embed-all-files")
    endif()
    target_link_libraries(vesk_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(vesk_test_pch PRIVATE
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <array> <cstdint> <cstring> <filesystem> <fstream> <functional>
      <map> <memory> <set> <sstream> <string> <string_view> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM vesk_test_pch)
endfunction()

# The standard library headers that most sources include, precompiled
# once for many targets: _vesk_std_pch(<name>) makes the object library
# <name> that carries them, for targets to reuse (REUSE_FROM <name>) that
# compile with the same options as the folder it is called from.
set(VESK_STD_PCH_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
  <limits> <map> <memory> <mutex> <optional> <string> <string_view> <utility> <vector>
  <atomic> <chrono> <filesystem> <fstream> <span> <thread> <unordered_map>)
function(_vesk_std_pch name)
  add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/vesk_std_pch.cpp")
  target_compile_options(${name} PRIVATE ${VESK_WARNINGS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Self-contained, as the tests' (see _vesk_test_compile_settings).
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fmodules-embed-all-files")
  endif()
  target_precompile_headers(${name} PRIVATE ${VESK_STD_PCH_HEADERS})
endfunction()

# The fuzz targets' and the benchmark programs' own sources read the
# standard headers from one precompiled header, made with their folders'
# options (VESK_TEST_CODE_OPTIONS included) by the first of them.
function(_vesk_code_pch target)
  if(NOT TARGET vesk_code_pch)
    _vesk_std_pch(vesk_code_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM vesk_code_pch)
endfunction()

# ctest's entries for a test program: when ctest starts and the program is
# newer than its list, cmake/VeskTestList.cmake asks the program for its
# tests and writes an entry per part (a group of suites run in one process)
# and per test (its verdict from the part's run, see tests/run_test.sh).
#
# The environment every test program and fuzz replay runs in, however
# ctest is started: the sanitizers' options, the leak checker's
# suppressions, and the sanitizers' symbolizer where the compiler needs one
# named.
# - abort_on_error=1: every sanitizer report, a leak found at exit
#   included, ends the program by SIGABRT, never with the exit status 1 of
#   failed tests (their own default), so a part's runner cannot take a
#   report for failed tests (tests/run_part.sh).
# - intercept_tls_get_addr=0: LeakSanitizer (GCC 12's at least) guesses
#   where a thread's block of a dlopen()ed library's thread-local variables
#   begins from a header that glibc 2.19 put before it. Today's glibc
#   allocates that block with malloc, and when the block starts 16 bytes
#   into a page the guess reads the allocator's own chunk header instead:
#   at exit the checker scans a bogus range and dies ("Tracer caught signal
#   11"), now and then, in programs that dlopen such libraries (the player
#   on a display loads Mesa's GL driver). Without the guess the blocks are
#   still scanned, as heap blocks that the dynamic linker allocated, so no
#   leak goes unseen.
set(VESK_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")
if(VESK_SANITIZER_ENVIRONMENT)
  list(APPEND VESK_TEST_ENVIRONMENT "${VESK_SANITIZER_ENVIRONMENT}")
endif()
set(VESK_TEST_PART_SIZE 60 CACHE STRING "About how many tests one process of a test program runs")
# The time limits, in seconds, of a part and of a test's own entry (which
# runs the test alone when its part left no verdict; after a failure in the
# part, its run alone is cut off sooner, see tests/run_test.sh).
set(VESK_TEST_PART_TIMEOUT 1200)
set(VESK_TEST_TIMEOUT 600)
function(_vesk_add_test_entries target alone)
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(GENERATE OUTPUT "${_base}_include.cmake" CONTENT
"set(PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(OUTPUT [==[${_base}_tests.cmake]==])
if(NOT EXISTS \"\${PROGRAM}\")
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS \"\${OUTPUT}\" OR NOT \"\${OUTPUT}\" IS_NEWER_THAN \"\${PROGRAM}\"
   OR NOT \"\${OUTPUT}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
  set(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(RUNNER [==[${PROJECT_SOURCE_DIR}/tests/run_test.sh]==])
  set(PART_RUNNER [==[${PROJECT_SOURCE_DIR}/tests/run_part.sh]==])
  set(RESULTS [==[${_base}_results]==])
  set(SHARD_SIZE ${VESK_TEST_PART_SIZE})
  set(PART_TIMEOUT ${VESK_TEST_PART_TIMEOUT})
  set(TEST_TIMEOUT ${VESK_TEST_TIMEOUT})
  set(ALONE [==[${alone}]==])
  set(ENVIRONMENT [==[${VESK_TEST_ENVIRONMENT}]==])
  include([==[${PROJECT_SOURCE_DIR}/cmake/VeskTestList.cmake]==])
endif()
include(\"\${OUTPUT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
endfunction()

# vesk_add_tests(<area> LIBS <libs>... [SUPPORT_FROM <folders>...] [ALONE <suites>...])
# One test program for the folder, test_<folder>, built from every
# tests/<folder>/*_test.cpp: a folder's topics share one link, and ctest
# still has an entry for each test (named as GoogleTest names it), so a
# failure names its test. Test suites are named <area>_<topic> so that
# `ctest -R <area>_<topic>` selects one topic. The folder's support/*.cpp
# files are compiled once, as the object library vesk_test_support_<folder>;
# SUPPORT_FROM names other test folders whose support the program uses too
# (their headers are then found as "support/<name>.h" as well). The
# program's name is left in VESK_TEST_PROGRAM for the folder's own
# settings (a dependency on the player it starts, say). ctest runs the
# tests in parts, several suites a process (cmake/VeskTestList.cmake); the
# suites named under ALONE leave their process unfit for the tests after
# them (they end the program, say), and each of their tests runs in a
# process of its own.
function(vesk_add_tests area)
  cmake_parse_arguments(ARG "" "" "LIBS;SUPPORT_FROM;ALONE" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(GLOB _support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
  get_filename_component(_folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(_support_objects)
  foreach(_from ${ARG_SUPPORT_FROM})
    list(APPEND _support_objects vesk_test_support_${_from})
  endforeach()
  if(_support)
    set(_own vesk_test_support_${_folder})
    add_library(${_own} OBJECT ${_support})
    _vesk_test_compile_settings(${_own})
    target_include_directories(${_own} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${_own} PRIVATE ${_support_objects} ${ARG_LIBS} GTest::gtest
                          GTest::gmock Threads::Threads)
    list(PREPEND _support_objects ${_own})
  endif()
  set(VESK_TEST_PROGRAM "" PARENT_SCOPE)
  if(NOT _tests)
    return()
  endif()
  set(_target "test_${_folder}")
  add_executable(${_target} ${_tests})
  _vesk_test_compile_settings(${_target})
  target_link_libraries(${_target} PRIVATE ${_support_objects} ${ARG_LIBS} GTest::gtest
                        GTest::gmock Threads::Threads)
  if(NOT TARGET vesk_test_main)
    add_library(vesk_test_main OBJECT "${PROJECT_SOURCE_DIR}/tests/test_main.cpp")
    _vesk_test_compile_settings(vesk_test_main)
    target_link_libraries(vesk_test_main PRIVATE GTest::gtest GTest::gmock)
  endif()
  target_link_libraries(${_target} PRIVATE vesk_test_main)
  _vesk_add_test_entries(${_target} "${ARG_ALONE}")
  set(VESK_TEST_PROGRAM ${_target} PARENT_SCOPE)
endfunction()

# vesk_add_bench(<name> SOURCES <files>... [LIBS <libs>...])
# A Google Benchmark program. Figures are printed, never asserted.
function(vesk_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_compile_options(bench_${name} PRIVATE ${VESK_WARNINGS})
  # A library found through pkg-config may bring options of its own that
  # the standard headers read (FluidSynth's -D_XOPEN_SOURCE=600 and
  # -pthread): such a program does without the shared precompiled header.
  set(_pkg_config_libs ${ARG_LIBS})
  list(FILTER _pkg_config_libs INCLUDE REGEX "^PkgConfig::")
  if(NOT _pkg_config_libs)
    _vesk_code_pch(bench_${name})
  endif()
  # The helpers the programs share (counter_summary.h).
  target_include_directories(bench_${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark
                        Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY VESK_BENCH_PROGRAMS bench_${name})
endfunction()

# vesk_add_fuzzer(<name> SOURCES <files>... [LIBS <libs>...])
# The sources define LLVMFuzzerTestOneInput and VeskWriteSeedCorpus(dir),
# which writes the seed corpus with the game builder. Every build replays
# the corpus through the entry point, as the test fuzz_replay.<name>, so the
# corpus runs under the sanitizer build with any compiler: the targets'
# sources are compiled with their two functions renamed after the target
# and linked into one program, fuzz_replay (see vesk_add_fuzz_replay), which
# answers to fuzz_<name>_replay too. With clang, in a fuzz build or with
# VESK_BUILD_FUZZ_PROGRAMS, a libFuzzer program fuzz_<name> is linked as well,
# from the same objects and a small entry point that calls the renamed one:
# the sources are compiled once for both programs.
function(vesk_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(_entry vesk_fuzz_entry_${name})
  add_library(${_entry} OBJECT ${ARG_SOURCES})
  target_compile_options(${_entry} PRIVATE ${VESK_WARNINGS})
  _vesk_code_pch(${_entry})
  target_include_directories(${_entry} PRIVATE "${PROJECT_SOURCE_DIR}/fuzz")
  target_compile_definitions(${_entry} PRIVATE
    LLVMFuzzerTestOneInput=VeskFuzzEntry_${name} VeskWriteSeedCorpus=VeskFuzzSeeds_${name}
    # A target's own leak suppressions stand once, in the replay program.
    __lsan_default_suppressions=VeskFuzzLeakSuppressions_${name})
  target_link_libraries(${_entry} PUBLIC ${ARG_LIBS} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY VESK_FUZZ_TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY VESK_FUZZ_TARGET_DIRS "${CMAKE_CURRENT_BINARY_DIR}")
  if(VESK_FUZZ_PROGRAMS)
    set(_suppressions "")
    foreach(_source ${ARG_SOURCES})
      file(READ "${CMAKE_CURRENT_SOURCE_DIR}/${_source}" _text)
      if(_text MATCHES "__lsan_default_suppressions")
        set(_suppressions "extern \"C\" const char* VeskFuzzLeakSuppressions_${name}();
extern \"C\" const char* __lsan_default_suppressions() { return VeskFuzzLeakSuppressions_${name}(); }
")
      endif()
    endforeach()
    set(_main "${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name}_main.cpp")
    file(CONFIGURE OUTPUT "${_main}" CONTENT
"// Written by the build: libFuzzer's entry point for the target ${name}.
#include <cstddef>
#include <cstdint>

extern \"C\" int VeskFuzzEntry_${name}(const uint8_t* data, size_t size);
extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return VeskFuzzEntry_${name}(data, size);
}
${_suppressions}")
    add_executable(fuzz_${name} "${_main}")
    target_compile_options(fuzz_${name} PRIVATE ${VESK_WARNINGS})
    # libFuzzer's main; the sanitizers come with the build's own options.
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${_entry} Threads::Threads)
  endif()
endfunction()

# vesk_add_fuzz_replay()
# Called once, after every vesk_add_fuzzer: the replay program fuzz_replay
# with a table of every target's two functions, a link fuzz_<name>_replay to
# it in each target's build folder (the program reads the target from the
# name it was started by, or from --target NAME), and the tests
# fuzz_replay.<name>.
function(vesk_add_fuzz_replay)
  get_property(_names GLOBAL PROPERTY VESK_FUZZ_TARGETS)
  get_property(_dirs GLOBAL PROPERTY VESK_FUZZ_TARGET_DIRS)
  set(_declarations "")
  set(_rows "")
  set(_entries "")
  foreach(_name ${_names})
    string(APPEND _declarations
      "extern \"C\" int VeskFuzzEntry_${_name}(const uint8_t* data, size_t size);\n"
      "void VeskFuzzSeeds_${_name}(const std::string& dir);\n")
    string(APPEND _rows "    {\"${_name}\", VeskFuzzEntry_${_name}, VeskFuzzSeeds_${_name}},\n")
    list(APPEND _entries vesk_fuzz_entry_${_name})
  endforeach()
  set(_table "${CMAKE_CURRENT_BINARY_DIR}/fuzz_replay_targets.cpp")
  file(CONFIGURE OUTPUT "${_table}" CONTENT
"// Written by the build: every fuzz target's entry point and seed writer.
#include \"fuzz_replay_targets.h\"

${_declarations}
std::span<const FuzzReplayTarget> FuzzReplayTargets() {
  static const FuzzReplayTarget kTargets[] = {
${_rows}  };
  return kTargets;
}
")
  add_executable(fuzz_replay "${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp" "${_table}")
  target_compile_options(fuzz_replay PRIVATE ${VESK_WARNINGS})
  _vesk_code_pch(fuzz_replay)
  target_include_directories(fuzz_replay PRIVATE "${PROJECT_SOURCE_DIR}/fuzz")
  target_link_libraries(fuzz_replay PRIVATE ${_entries} Threads::Threads)
  foreach(_name _dir IN ZIP_LISTS _names _dirs)
    add_custom_command(TARGET fuzz_replay POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:fuzz_replay>
              "${_dir}/fuzz_${_name}_replay"
      VERBATIM)
    add_test(NAME fuzz_replay.${_name}
             COMMAND fuzz_replay --target ${_name} --seed-and-replay "${_dir}/corpus/${_name}")
    set_tests_properties(fuzz_replay.${_name} PROPERTIES ENVIRONMENT "${VESK_TEST_ENVIRONMENT};VESK_HEADLESS=1")
  endforeach()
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

# vesk_precompile_std_headers(<folders>...)
# With VESK_PRECOMPILE_STD_HEADERS on, every C++ library and program made
# in the folders (and their subfolders) reads the standard library headers
# that most sources include from one precompiled header, made once for
# them all. Compiling a source otherwise spends most of its time (GCC, -O2)
# parsing those headers again. The header is included before anything
# else, so a source that forgets one of them still compiles: the build
# that checks the includes (the clang one in scripts/test.sh) is made
# without it. The tests have a precompiled header of their own.
option(VESK_PRECOMPILE_STD_HEADERS "Precompile the standard headers the libraries and programs share" OFF)
function(vesk_precompile_std_headers)
  if(NOT VESK_PRECOMPILE_STD_HEADERS)
    return()
  endif()
  set(_folders ${ARGN})
  list(TRANSFORM _folders PREPEND "${PROJECT_SOURCE_DIR}/")
  set(_targets "")
  while(_folders)
    list(POP_FRONT _folders _folder)
    get_property(_children DIRECTORY "${_folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND _folders ${_children})
    get_property(_made DIRECTORY "${_folder}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND _targets ${_made})
  endwhile()
  _vesk_std_pch(vesk_std_pch)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    get_target_property(_own ${_target} PRECOMPILE_HEADERS)
    get_target_property(_reused ${_target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(_type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND NOT _own AND NOT _reused)
      target_precompile_headers(${_target} REUSE_FROM vesk_std_pch)
    endif()
  endforeach()
endfunction()
