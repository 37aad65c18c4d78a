# Builds the small project, lists its cases, links its program again (which discovers its cases
# again) and lists them again: both lists must be alike, the rows named by their index, and the
# cases must run under those names.
#   SOURCE_DIR, BINARY_DIR: the small project and where to build it; VESTRIL_CMAKE_DIR: the
#   project's cmake/; CXX_COMPILER: the compiler to build with.

# Run from `make test`, this script inherits the outer make's job server in MAKEFLAGS: a make of
# the small project would take descriptors this process never got for the server's pipe.
set(clean ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL)
execute_process(COMMAND ${clean} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
                        -DVESTRIL_CMAKE_DIR=${VESTRIL_CMAKE_DIR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "The small project does not configure:\n${output}")
endif()

function(build_and_list result)
  execute_process(COMMAND ${clean} ${CMAKE_COMMAND} --build ${BINARY_DIR}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    message(FATAL_ERROR "The small project does not build:\n${output}")
  endif()
  execute_process(COMMAND ${clean} ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${BINARY_DIR}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
  if(failed)
    message(FATAL_ERROR "ctest -N fails:\n${listing}")
  endif()
  set(${result} "${listing}" PARENT_SCOPE)
endfunction()

build_and_list(first)
file(REMOVE ${BINARY_DIR}/RowTableTests)
build_and_list(second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "The cases are named differently at each build:\n${first}\n${second}")
endif()
foreach(name IN ITEMS "Rows/RowTable.KeepsItsText/0" "Rows/RowTable.KeepsItsText/1")
  string(FIND "${first}" " ${name}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "No case named ${name}:\n${first}")
  endif()
endforeach()

execute_process(COMMAND ${clean} ${CMAKE_CTEST_COMMAND} --output-on-failure WORKING_DIRECTORY ${BINARY_DIR}
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "The cases do not run under their names:\n${output}")
endif()
message(STATUS "The cases keep their names:\n${first}")
