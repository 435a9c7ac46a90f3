# Compiler settings shared by every target of the project.

# ccache keys its objects on paths relative to the source tree and ignores
# the build folder's own path, so a clean clone in another folder (CI's, a
# second work tree) finds the objects that an earlier build left.
find_program(VESK_CCACHE ccache)
if(VESK_CCACHE)
  # The test objects' precompiled header reaches clang through -Xclang,
  # whose paths cmake/ccache-launch.sh makes relative before ccache keys them.
  set(_vesk_launcher env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      "${PROJECT_SOURCE_DIR}/cmake/ccache-launch.sh" "${VESK_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_vesk_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_vesk_launcher})
endif()

# mold links the many sanitizer-built test programs several times faster
# than the default linker; the output is the same. (The tree links with GNU
# ld and lld as well.)
find_program(VESK_MOLD mold)
if(VESK_MOLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fuse-ld=mold)
endif()

# libstdc++ 12's std::stable_sort calls the library's own deprecated
# get_temporary_buffer, and clang (since 18) reports that use inside the
# system header. Without __DEPRECATED libstdc++ marks none of its parts
# deprecated; GCC builds still report our uses of them, and the deprecated
# declarations of every other library are reported as before.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-U__DEPRECATED>)
  # clang records the modification time of every header in a precompiled
  # header and refuses it when one differs; a precompiled header that ccache
  # brings from another folder's build names a cmake_pch.hxx written later.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# Options for the code of the tests, the fuzz targets' entry points and the
# benchmark programs, after the build type's own (tests/, fuzz/ and bench/
# add them to every target they make); the libraries, the tools and the
# player keep the build type's alone. The test run (scripts/test.sh) builds
# the libraries with -Og, so the sanitized tests run fast, and this code
# with -O0: test bodies and fixtures run once or a few times, while
# optimising them is most of their compile, which -O0 cuts to a third. The
# sanitizers' checks stay the same (more: nothing is optimised away).
set(VESK_TEST_CODE_OPTIONS "" CACHE STRING
    "Compile options of the tests', fuzz targets' and benchmark programs' own code")

# Floating-point results must not depend on whether the compiler fuses
# multiply and add: golden images and save bytes rely on it.
add_compile_options(-ffp-contract=off)

set(VESK_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough -Wmisleading-indentation)
if(VESK_WERROR)
  list(APPEND VESK_WARNINGS -Werror)
  # GCC 12's flow-based warnings misfire once it inlines the standard
  # library (-O2 and above): copies of 2^63 bytes that overlap inside
  # std::string's operator+, and null pointers, reads past the end and
  # out-of-bounds offsets inside std::vector's insert, none of which can
  # happen (faults of the compiler). With that compiler they stay warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND VESK_WARNINGS -Wno-error=restrict -Wno-error=null-dereference -Wno-error=array-bounds
         -Wno-error=stringop-overread -Wno-error=stringop-overflow)
  endif()
endif()

# A fuzz build (clang only) instruments every library with coverage for the
# fuzzer to steer by, and with AddressSanitizer and UBSan, without which the
# faults it looks for would pass unseen. Every executable of the build links
# the sanitizer runtime, which also serves the coverage callbacks; only the
# fuzzer binaries link libFuzzer itself.
set(VESK_FUZZ_BUILD OFF)
if(VESK_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VESK_FUZZ_BUILD ON)
  set(VESK_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# VESK_BUILD_FUZZ_PROGRAMS links the libFuzzer programs in any clang build,
# with no coverage instrumentation: CI builds them so that a change that
# would break the fuzz build fails there.
option(VESK_BUILD_FUZZ_PROGRAMS "Link the libFuzzer programs without a fuzz build (clang only)" OFF)
if(VESK_BUILD_FUZZ_PROGRAMS AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VESK_BUILD_FUZZ_PROGRAMS needs clang for libFuzzer; "
                      "configure with -DCMAKE_CXX_COMPILER=clang++-19")
endif()
set(VESK_FUZZ_PROGRAMS OFF)
if(VESK_FUZZ_BUILD OR VESK_BUILD_FUZZ_PROGRAMS)
  set(VESK_FUZZ_PROGRAMS ON)
endif()

if(VESK_SANITIZE)
  # clang's sanitizer runtimes name functions and lines in their reports
  # through llvm-symbolizer of their own version; without it each report (a
  # leak found and suppressed at exit included) also prints warnings. The
  # tests' environment names it (VESK_SANITIZER_ENVIRONMENT).
  set(VESK_SANITIZER_ENVIRONMENT "")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    string(REGEX MATCH "^[0-9]+" _vesk_clang_major "${CMAKE_CXX_COMPILER_VERSION}")
    find_program(VESK_LLVM_SYMBOLIZER NAMES llvm-symbolizer-${_vesk_clang_major} llvm-symbolizer
                 PATHS /usr/lib/llvm-${_vesk_clang_major}/bin NO_DEFAULT_PATH)
    if(VESK_LLVM_SYMBOLIZER)
      set(VESK_SANITIZER_ENVIRONMENT "ASAN_SYMBOLIZER_PATH=${VESK_LLVM_SYMBOLIZER}")
    endif()
  endif()
  # GCC's flow-based warnings misfire on the sanitizers' instrumented code
  # (bounds of 2^64 - 51 inside the standard library's memset, and the like).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND VESK_WARNINGS -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds
         -Wno-maybe-uninitialized)
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # Position-dependent code: the sanitizers' per-check data is full of
  # pointers, and as a position-independent executable each of them carries
  # a load-time relocation, a third of every test program's size.
  add_compile_options(-fno-pie)
  add_link_options(-no-pie)
  # The debug information stays uncompressed: a process whose leak check
  # finds any leak (a system library's, suppressed, is enough) symbolizes,
  # and the sanitizers' symbolizer then reads the whole of it; compressed it
  # would be inflated again in every such test process, and each link would
  # compress it once more, to save a sixth of the disk.
endif()
