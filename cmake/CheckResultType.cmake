# Fails when a C++ source spells the result type's library (tl::expected, tl::unexpected,
# tl::make_unexpected or its header) anywhere but Foundation/Result.h: everything else writes
# Result<T, E> and failure(...), so the project has one way to say it. Reads the files git tracks in
# a checkout, every .cpp, .h and .hpp outside build/ otherwise.
#   cmake -DSOURCE_DIR=<repo> -P CheckResultType.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/TrackedSources.cmake")
vestril_tracked_sources("${SOURCE_DIR}" files "*.cpp" "*.h" "*.hpp")
list(REMOVE_ITEM files "Foundation/Result.h")
set(offending "")
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "tl::(make_)?(un)?expected|tl/expected\\.hpp")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND offending "${file}: ${line}")
  endforeach()
endforeach()
if(offending)
  list(JOIN offending "\n  " text)
  message(FATAL_ERROR "Write Result<T, E> and failure(...) (Foundation/Result.h) instead of:\n  ${text}")
endif()
