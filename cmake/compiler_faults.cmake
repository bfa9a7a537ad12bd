# Code generation faults of the compiler, found by running a small program at
# configure time, and the flags that keep our code clear of them. They apply
# to every target of a build by that compiler, so the optimised build
# players run and the tests of it compile the same way.
#
# - Stores of an out-of-line call dropped (GCC 12.2): a member function that
#   fills an int table and byte tables of its object, called on a local
#   object whose int table is read afterwards, is removed as if its stores
#   were dead: the mod/ref summaries of both the IPA mod/ref pass and the
#   pure-const pass let the read skip the call. The desktop's palette tables
#   met it: every window pixel came out black in the optimised build. Only
#   both passes off keeps the call. cmake/probes/call_stores_kept.cpp is the
#   reduced case, run at -O1 and -O2.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()

# The probes test the compiler, not this build's flags: the sanitizers'
# instrumentation (a GCC build under AddressSanitizer or UBSan) keeps the
# call in the reduced case, and so would leave such a build compiling unlike
# the optimised one. Each probe gets its optimisation level alone.
set(thn3_saved_cxx_flags "${CMAKE_CXX_FLAGS}")
set(thn3_saved_exe_linker_flags "${CMAKE_EXE_LINKER_FLAGS}")
set(CMAKE_CXX_FLAGS "")
set(CMAKE_EXE_LINKER_FLAGS "")
set(thn3_probe ${CMAKE_CURRENT_LIST_DIR}/probes/call_stores_kept.cpp)
set(thn3_probe_fault OFF)
foreach(level -O1 -O2)
  string(REPLACE "-" "" tag "${level}")
  try_run(thn3_probe_run_${tag} thn3_probe_built_${tag}
    ${CMAKE_BINARY_DIR}/probes/call_stores_${tag} ${thn3_probe}
    COMPILE_DEFINITIONS ${level}
    CXX_STANDARD 20)
  if(thn3_probe_built_${tag} AND NOT thn3_probe_run_${tag} EQUAL 0)
    set(thn3_probe_fault ON)
  endif()
endforeach()
if(thn3_probe_fault)
  message(STATUS "The compiler drops an out-of-line call's stores (GCC 12 mod/ref); building with -fno-ipa-modref -fno-ipa-pure-const")
  set(thn3_fault_flags -fno-ipa-modref -fno-ipa-pure-const)
  try_run(thn3_probe_mended_run thn3_probe_mended_built
    ${CMAKE_BINARY_DIR}/probes/call_stores_mended ${thn3_probe}
    COMPILE_DEFINITIONS -O2 ${thn3_fault_flags}
    CXX_STANDARD 20)
  if(NOT thn3_probe_mended_built OR NOT thn3_probe_mended_run EQUAL 0)
    message(FATAL_ERROR "The compiler drops an out-of-line call's stores even with ${thn3_fault_flags}: use another compiler (docs/architecture.md)")
  endif()
  add_compile_options(${thn3_fault_flags})
endif()
set(CMAKE_CXX_FLAGS "${thn3_saved_cxx_flags}")
set(CMAKE_EXE_LINKER_FLAGS "${thn3_saved_exe_linker_flags}")
