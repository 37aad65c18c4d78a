# The application's folders form layers: a folder may include headers of its own layer and of the
# layers below it, never of one above. The table names the layers, lowest first, one a line:
#
#   core: Core Logging
#   views: UI Window
#
# vestril_check_layers(ROOT <dir> INCLUDE_PREFIX <prefix> TABLE <file> [IGNORE <folder>...])
# reads the #include lines of every .h and .cpp under ROOT (folders in IGNORE skipped), takes the
# first folder after INCLUDE_PREFIX of each quoted include as its folder, and fails the
# configuration when a lower layer includes a higher one, when folders include each other round in a
# cycle (within a layer too), or when a folder of ROOT is in no layer.
# It also runs as a script: cmake -DROOT=... -DINCLUDE_PREFIX=... -DTABLE=... [-DIGNORE=...] -P.
# vestril_check_layer_symbols (below) holds the same order on the libraries' symbols.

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
  set(folders "")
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
      if(NOT DEFINED table_RANK_${target} OR target STREQUAL folder)
        continue()
      endif()
      list(APPEND folders ${folder} ${target})
      list(APPEND edges_${folder} ${target})
      if(table_RANK_${target} GREATER table_RANK_${folder})
        list(APPEND problems
             "${source} (${table_LAYER_${folder}}) includes ${included} (${table_LAYER_${target}})")
      endif()
    endforeach()
  endforeach()

  # Folders that are no part of a cycle are taken away, those that include none of the rest and those
  # that none of the rest includes, until nothing changes: what remains lies on a cycle.
  list(REMOVE_DUPLICATES folders)
  set(remaining ${folders})
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    set(included "")
    foreach(folder IN LISTS remaining)
      foreach(target IN LISTS edges_${folder})
        if(target IN_LIST remaining)
          list(APPEND included ${target})
          set(includes_${folder} TRUE)
        endif()
      endforeach()
    endforeach()
    foreach(folder IN LISTS remaining)
      if(NOT includes_${folder} OR NOT folder IN_LIST included)
        list(REMOVE_ITEM remaining ${folder})
        set(changed TRUE)
      endif()
      unset(includes_${folder})
    endforeach()
  endwhile()
  # Of those, the ones that reach themselves again.
  set(cyclic "")
  foreach(start IN LISTS remaining)
    set(pending ${edges_${start}})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(current STREQUAL start)
        list(APPEND cyclic ${start})
        break()
      endif()
      if(NOT current IN_LIST seen)
        list(APPEND seen ${current})
        list(APPEND pending ${edges_${current}})
      endif()
    endwhile()
  endforeach()
  if(cyclic)
    list(SORT cyclic)
    list(JOIN cyclic ", " text)
    list(APPEND problems "folders include each other round in a cycle: ${text}")
  endif()

  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The folders do not keep to their layers (${arg_TABLE}, lowest first):\n  ${text}")
  endif()
endfunction()

# vestril_check_layer_symbols(<name> <layer>=<library>...) adds the target <name>, built with all,
# that fails the build when one of the static libraries, given lowest layer first, uses a symbol that
# only a library of a higher layer defines (cmake/layer-symbols.py over their archives): linked in
# layer order, it would need the library above it.
function(vestril_check_layer_symbols name)
  find_program(VESTRIL_PYTHON NAMES python3 REQUIRED)
  set(layers "")
  set(libraries "")
  foreach(entry IN LISTS ARGN)
    if(NOT entry MATCHES "^([^=]+)=(.+)$")
      message(FATAL_ERROR "vestril_check_layer_symbols: not <layer>=<library>: ${entry}")
    endif()
    list(APPEND layers "${CMAKE_MATCH_1}=$<TARGET_FILE:${CMAKE_MATCH_2}>")
    list(APPEND libraries ${CMAKE_MATCH_2})
  endforeach()
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/layer-symbols.py")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${VESTRIL_PYTHON}" "${script}" --nm "${CMAKE_NM}" ${layers}
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${libraries} "${script}"
    COMMENT "Checking that no library of ${name} uses a symbol of a layer above it"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${stamp}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vestril_check_layers(ROOT "${ROOT}" INCLUDE_PREFIX "${INCLUDE_PREFIX}" TABLE "${TABLE}" IGNORE ${IGNORE})
endif()
