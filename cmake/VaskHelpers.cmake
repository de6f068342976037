# SPDX-License-Identifier: GPL-3.0-or-later
# vask_add_library(<name> <sources...>)
# A static library of the program; its headers are included as "<module>/<file>.h".
function(vask_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE vask_build_options)
endfunction()

# vask_add_executable(<name> <sources...>)
# A program of the project, built with the project's options.
function(vask_add_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE vask_build_options)
endfunction()

# vask_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest program of core tests; each test case becomes a ctest entry.
function(vask_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  vask_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vask_test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# vask_add_qtest(<name> SOURCES <files...> LIBS <targets...> [LAUNCHER <command...>]
#                [ENVIRONMENT <VAR=value...>])
# A Qt Test program of window tests, run on the offscreen platform in the
# language of the source texts (Japanese); through the launcher command when
# one is given. ENVIRONMENT adds or overrides variables (another language,
# screen or scale).
function(vask_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LAUNCHER;ENVIRONMENT" ${ARGN})
  vask_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vask_test_support_qt)
  add_test(NAME ${name} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LANGUAGE=ja;${ARG_ENVIRONMENT}"
    TIMEOUT 600)
endfunction()
