# The application's folders form layers: a folder may include headers of its own layer and of the
# layers below it, never of one above. The table names the layers, lowest first, one a line:
#
#   core: Core Logging
#   views: UI Window
#
# vestril_check_layers(ROOT <dir> INCLUDE_PREFIX <prefix> TABLE <file> [IGNORE <folder>...])
# reads the #include lines of every .h and .cpp under ROOT (folders in IGNORE skipped), takes the
# first folder after INCLUDE_PREFIX of each quoted include as its folder, and fails the
# configuration when a lower layer includes a higher one, or when a folder of ROOT is in no layer.
# It also runs as a script: cmake -DROOT=... -DINCLUDE_PREFIX=... -DTABLE=... [-DIGNORE=...] -P.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# Reads TABLE into <prefix>_LAYERS (the layer names, lowest first) and <prefix>_RANK_<folder>.
macro(_vestril_read_layer_table table prefix)
  set(${prefix}_LAYERS "")
  file(STRINGS "${table}" _vestril_lines)
  set(_vestril_rank 0)
  foreach(_vestril_line IN LISTS _vestril_lines)
    if(_vestril_line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT _vestril_line MATCHES "^[ \t]*([A-Za-z0-9_-]+)[ \t]*:(.*)$")
      message(FATAL_ERROR "${table}: not a layer line: ${_vestril_line}")
    endif()
    set(_vestril_layer "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "[ \t]+" ";" _vestril_folders "${CMAKE_MATCH_2}")
    list(APPEND ${prefix}_LAYERS "${_vestril_layer}")
    foreach(_vestril_folder IN LISTS _vestril_folders)
      if(_vestril_folder STREQUAL "")
        continue()
      endif()
      if(DEFINED ${prefix}_RANK_${_vestril_folder})
        message(FATAL_ERROR "${table}: ${_vestril_folder} is in two layers")
      endif()
      set(${prefix}_RANK_${_vestril_folder} ${_vestril_rank})
      set(${prefix}_LAYER_${_vestril_folder} "${_vestril_layer}")
    endforeach()
    math(EXPR _vestril_rank "${_vestril_rank} + 1")
  endforeach()
endmacro()

function(vestril_check_layers)
  cmake_parse_arguments(arg "" "ROOT;INCLUDE_PREFIX;TABLE" "IGNORE" ${ARGN})
  _vestril_read_layer_table("${arg_TABLE}" table)

  set(problems "")
  file(GLOB children RELATIVE "${arg_ROOT}" "${arg_ROOT}/*")
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${arg_ROOT}/${child}" AND NOT child IN_LIST arg_IGNORE AND NOT DEFINED table_RANK_${child})
      list(APPEND problems "${child}/ is in no layer of ${arg_TABLE}")
    endif()
  endforeach()

  file(GLOB_RECURSE sources RELATIVE "${arg_ROOT}" "${arg_ROOT}/*.h" "${arg_ROOT}/*.cpp")
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" prefix "${arg_INCLUDE_PREFIX}")
  foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    if(folder STREQUAL source OR folder IN_LIST arg_IGNORE OR NOT DEFINED table_RANK_${folder})
      continue()
    endif()
    file(STRINGS "${arg_ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${prefix}[^/\"]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"${prefix}([^/\"]+)/[^\"]*\"" included "${line}")
      set(target "${CMAKE_MATCH_1}")
      if(NOT DEFINED table_RANK_${target})
        continue()
      endif()
      if(table_RANK_${target} GREATER table_RANK_${folder})
        list(APPEND problems
             "${source} (${table_LAYER_${folder}}) includes ${included} (${table_LAYER_${target}})")
      endif()
    endforeach()
  endforeach()

  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The folders do not keep to their layers (${arg_TABLE}, lowest first):\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vestril_check_layers(ROOT "${ROOT}" INCLUDE_PREFIX "${INCLUDE_PREFIX}" TABLE "${TABLE}" IGNORE ${IGNORE})
endif()
