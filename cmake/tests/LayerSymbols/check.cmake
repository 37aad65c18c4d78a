# Configures and builds the small project of CASE; the build's output is printed either way, and a
# failed build fails the script.
#   SOURCE_DIR, BINARY_DIR, CASE: the small project, where to build it, its case; VESTRIL_CMAKE_DIR:
#   the project's cmake/; CXX_COMPILER: the compiler to build with.

# Run from `make test`, this script inherits the outer make's job server in MAKEFLAGS: a make of
# the small project would take descriptors this process never got for the server's pipe.
set(clean ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL)
execute_process(COMMAND ${clean} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -DCASE=${CASE}
                        -DVESTRIL_CMAKE_DIR=${VESTRIL_CMAKE_DIR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "The small project does not configure:\n${output}")
endif()
execute_process(COMMAND ${clean} ${CMAKE_COMMAND} --build ${BINARY_DIR}
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "The small project does not build:\n${output}")
endif()
message(STATUS "The small project builds:\n${output}")
