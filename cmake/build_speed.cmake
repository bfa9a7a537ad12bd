# What keeps the sanitizer build, the one CI tests with, quick on two cores
# (docs/testing.md):
# - THN3_LIBRARY_OPTIMIZE: compile flags for the libraries' own code (the
#   engine, the rules, the game, the kit tools, the editor); the asan preset
#   gives "-O1". The tests spend nearly all their time in that code, which
#   runs several times faster optimised under the sanitizers; the test
#   programs' own files, most of what is compiled, stay unoptimised, for
#   they compile twice as slowly optimised.
# - THN3_TEST_PCH: the test programs read GoogleTest and the standard
#   headers they all use from one precompiled header, which they share (on
#   in the asan preset; off elsewhere, where ccache would not cache their
#   files).
# - THN3_LLD: links with lld where the compiler can use it, three times
#   faster than the default linker on the large test programs.
set(THN3_LIBRARY_OPTIMIZE "" CACHE STRING "Extra compile flags for the libraries' own code")
# - THN3_TEST_OPTIMIZE: compile flags for the test programs' own files (all
#   of tests/); the release preset gives "-O0 -g0", so that CI's tests of the
#   optimised build compile quickly while the code they test, the engine, the
#   rules, the game, the editor and the kit tools, keeps the players' flags.
set(THN3_TEST_OPTIMIZE "" CACHE STRING "Extra compile flags for the test programs' own files")
option(THN3_TEST_PCH "Precompile the test programs' common headers" OFF)
option(THN3_LLD "Link with lld where the compiler can use it" ON)

if(THN3_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" THN3_HAS_LLD)
  if(THN3_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# thn3_library_flags(<target>...): the libraries' own flags on each target.
function(thn3_library_flags)
  if(NOT THN3_LIBRARY_OPTIMIZE)
    return()
  endif()
  separate_arguments(flags UNIX_COMMAND "${THN3_LIBRARY_OPTIMIZE}")
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${flags})
  endforeach()
endfunction()

# thn3_test_pch(<target> [<donor>]): the test programs' common headers,
# precompiled once, in the donor (the test support library), and read from
# there by every test program: one compile of them, and one file of some
# 100 MB on the disk, in place of one each.
function(thn3_test_pch target)
  if(NOT THN3_TEST_PCH)
    return()
  endif()
  if(ARGC GREATER 1)
    target_precompile_headers(${target} REUSE_FROM ${ARGV1})
  else()
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <string> <vector> <memory> <functional>)
  endif()
endfunction()
