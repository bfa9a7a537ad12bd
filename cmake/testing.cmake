# Time limits of tests are hang guards, never speed checks: each is at least
# ten times what its test takes on two cores of an idle machine in the
# slowest build that runs it (docs/testing.md). THN3_TIMEOUT_SCALE, read from
# the environment whenever CMake configures (default 1, a positive number
# such as 3 or 2.5), multiplies every limit for a very slow machine.
set(THN3_TIMEOUT_SCALE "1")
if(DEFINED ENV{THN3_TIMEOUT_SCALE} AND NOT "$ENV{THN3_TIMEOUT_SCALE}" STREQUAL "")
  set(THN3_TIMEOUT_SCALE "$ENV{THN3_TIMEOUT_SCALE}")
endif()
if(NOT THN3_TIMEOUT_SCALE MATCHES "^([0-9]+)(\\.([0-9]*))?$")
  message(FATAL_ERROR "THN3_TIMEOUT_SCALE must be a positive number, not '${THN3_TIMEOUT_SCALE}'")
endif()
# The scale in thousandths, for CMake's integer arithmetic.
set(whole "${CMAKE_MATCH_1}")
string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 thousandths)
math(EXPR THN3_TIMEOUT_PERMILLE "${whole} * 1000 + ${thousandths}")
if(THN3_TIMEOUT_PERMILLE LESS 1)
  message(FATAL_ERROR "THN3_TIMEOUT_SCALE must be a positive number, not '${THN3_TIMEOUT_SCALE}'")
endif()
unset(whole)
unset(thousandths)
if(NOT THN3_TIMEOUT_PERMILLE EQUAL 1000)
  message(STATUS "Test time limits scaled by ${THN3_TIMEOUT_SCALE} (THN3_TIMEOUT_SCALE)")
endif()

# thn3_limit(<var> <seconds>): a limit of <seconds>, scaled, in whole seconds
# (rounded up).
function(thn3_limit var seconds)
  math(EXPR scaled "(${seconds} * ${THN3_TIMEOUT_PERMILLE} + 999) / 1000")
  set(${var} ${scaled} PARENT_SCOPE)
endfunction()

# thn3_test_programs(<target>...): programs the tests run. The target
# test_programs builds them and nothing else (the sanitizer build builds
# only that: no editor, no benchmarks).
function(thn3_test_programs)
  set_property(GLOBAL APPEND PROPERTY THN3_TEST_PROGRAMS ${ARGN})
endfunction()

# thn3_tests_take_a_core([<waiting test>...]): every test of this folder
# takes one slot of the resource "cores" while it runs, but the waiting
# tests named, which spend most of their time on the clock (sessions paced
# in real time, between processes that each use a little of a core). Given a
# resource file of one slot a core (scripts/test writes it), ctest runs as
# many busy tests as there are cores and, beside them, as many waiting ones
# as its -j leaves room for; without that file ctest ignores the slots.
function(thn3_tests_take_a_core)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    if(NOT test IN_LIST ARGN)
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "cores:1")
    endif()
  endforeach()
endfunction()
