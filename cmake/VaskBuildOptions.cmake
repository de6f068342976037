# SPDX-License-Identifier: GPL-3.0-or-later
# vask_build_options: the compile and link settings every target of the
# project shares (libraries, programs, tests, benchmarks, fuzz targets).
# Targets link it PRIVATE; the helpers in VaskHelpers.cmake do that for them.

option(VASK_WERROR "Treat compiler warnings as errors" OFF)
option(VASK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VASK_TSAN "Build with ThreadSanitizer" OFF)
if(VASK_SANITIZE AND VASK_TSAN)
  message(FATAL_ERROR "VASK_SANITIZE and VASK_TSAN exclude each other: configure two build folders")
endif()

add_library(vask_build_options INTERFACE)
target_compile_features(vask_build_options INTERFACE cxx_std_20)

target_compile_options(vask_build_options INTERFACE
  -Wall -Wextra -Wpedantic
  -Wnon-virtual-dtor
  -Woverloaded-virtual
  -Wcast-qual
  -Wimplicit-fallthrough
  -Wmissing-declarations
)
if(VASK_WERROR)
  target_compile_options(vask_build_options INTERFACE -Werror)
endif()

# Qt without its lower-case keywords, implicit casts between text and bytes,
# URLs made from bare strings, or Q_FOREACH; string sums built in one pass.
target_compile_definitions(vask_build_options INTERFACE
  QT_NO_KEYWORDS
  QT_NO_FOREACH
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER
)

# The sanitizers of the sanitizer build and of the fuzz targets, in one list.
# The fuzz build also instruments every library for libFuzzer's coverage.
set(VASK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
if(VASK_SANITIZE OR VASK_BUILD_FUZZ)
  target_compile_options(vask_build_options INTERFACE ${VASK_SANITIZER_FLAGS} -fno-omit-frame-pointer)
  target_link_options(vask_build_options INTERFACE ${VASK_SANITIZER_FLAGS})
endif()
# The sanitizer build also checks the standard library's preconditions: an
# index past the end of a vector or string, front() of an empty one.
if(VASK_SANITIZE)
  target_compile_definitions(vask_build_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()
# ThreadSanitizer: the scan's threads and the window's worker thread. The
# libraries the program calls are not instrumented; tests/tsan.supp names
# what that makes it report and why.
if(VASK_TSAN)
  target_compile_options(vask_build_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vask_build_options INTERFACE -fsanitize=thread)
endif()
if(VASK_BUILD_FUZZ)
  target_compile_options(vask_build_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Hardening of the optimised builds without sanitizers, as Debian builds its
# packages: the C library's checked string and memory functions (which need
# the optimiser), and every symbol bound at start, so the relocations can be
# made read-only. The sanitizers check more and bring their own interceptors.
if(NOT (VASK_SANITIZE OR VASK_TSAN OR VASK_BUILD_FUZZ))
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(vask_build_options INTERFACE "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  target_link_options(vask_build_options INTERFACE "$<${optimised}:LINKER:-z,relro,-z,now>")
endif()
