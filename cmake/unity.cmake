# Unity builds: each target compiles its sources in batches of sixteen, one
# compiler run a batch, so the headers every file includes (the standard
# library, GoogleTest, the game's records) are read once a batch, not once
# a file, and the inline functions and templates they use are compiled once
# a batch. On two cores this is what keeps a whole build within CI's budget
# (docs/testing.md); THN3_UNITY=OFF builds file by file.
#
# Files of one batch share one translation unit, so two of them must not
# define the same file-local name (in an anonymous namespace, a `static`
# function or variable, a macro). scripts/unity-alone finds, for each
# target, the files that would clash and lays the batches out so that no
# two of them share one (CMake's group mode, batches named b0, b1, ...); it
# runs at every configure. A clash it cannot see is a compile error in a
# Unity/unity_bN_cxx.cxx file: give the name a spelling of its own file.
option(THN3_UNITY "Compile each target's sources in batches of sixteen" ON)
if(THN3_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  find_program(THN3_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  find_program(THN3_PYTHON NAMES python3 REQUIRED)
endif()

# Called once every folder is added, with the folders whose targets to
# look at: gives each source of those targets its batch.
function(thn3_unity_apply)
  if(NOT THN3_UNITY)
    return()
  endif()
  set(list_file "${CMAKE_BINARY_DIR}/unity-groups.txt")
  set(text "")
  foreach(folder IN LISTS ARGN)
    set(folder_dir "${CMAKE_SOURCE_DIR}/${folder}")
    get_property(targets DIRECTORY "${folder_dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(target_dir ${target} SOURCE_DIR)
      set(files)
      foreach(src IN LISTS sources)
        if(src MATCHES "\\.cpp$")
          if(NOT IS_ABSOLUTE "${src}")
            set(src "${target_dir}/${src}")
          endif()
          list(APPEND files "${src}")
        endif()
      endforeach()
      list(LENGTH files count)
      if(count GREATER 1)
        list(JOIN files "\n" joined)
        string(APPEND text "group ${folder_dir}\t${target}\n${joined}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE "${list_file}" "${text}")
  execute_process(
    COMMAND "${THN3_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/unity-alone" "${CMAKE_SOURCE_DIR}" --groups "${list_file}"
    OUTPUT_VARIABLE batches RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/unity-alone failed (${status})")
  endif()
  # Each line "FOLDER;TARGET;FILE;BATCH" splits into four list items.
  string(REPLACE "\n" ";" items "${batches}")
  list(REMOVE_ITEM items "")
  list(LENGTH items n)
  set(i 0)
  while(i LESS n)
    list(GET items ${i} folder_dir)
    math(EXPR i "${i} + 1")
    list(GET items ${i} target)
    math(EXPR i "${i} + 1")
    list(GET items ${i} file)
    math(EXPR i "${i} + 1")
    list(GET items ${i} batch)
    math(EXPR i "${i} + 1")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
    set_source_files_properties("${CMAKE_SOURCE_DIR}/${file}" DIRECTORY "${folder_dir}"
      PROPERTIES UNITY_GROUP ${batch})
  endwhile()
endfunction()
