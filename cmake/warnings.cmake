# Warnings on for everything we build; kept clean.
add_library(thn3_warnings INTERFACE)
target_compile_options(thn3_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # packed records are read through their own helpers, never by reference
  target_compile_options(thn3_warnings INTERFACE -Wno-address-of-packed-member)
endif()
