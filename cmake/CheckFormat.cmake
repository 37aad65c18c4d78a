# Fails when clang-format would change a C++ source of the tree: the files git tracks in a
# checkout, every .cpp and .h outside build/ otherwise.
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/TrackedSources.cmake")
vestril_tracked_sources("${SOURCE_DIR}" files "*.cpp" "*.h")
if(NOT files)
  message(FATAL_ERROR "No C++ source found under ${SOURCE_DIR}")
endif()
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${files}
                WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "These files are not formatted: run clang-format -i on them.")
endif()
list(LENGTH files count)
message(STATUS "${count} files formatted as .clang-format asks")
