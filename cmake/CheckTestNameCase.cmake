# Fails when a GoogleTest suite, case or table prefix is named in lowerCamel: test names are
# UpperCamel, suites and cases alike (README, "Development and tests").
#   cmake -DSOURCE_DIR=<folder> [-DPATTERN=<glob>] -P CheckTestNameCase.cmake
# PATTERN chooses the files under SOURCE_DIR ("*.cpp" by default); build/ is left out.
cmake_minimum_required(VERSION 3.25)
if(NOT PATTERN)
  set(PATTERN "*.cpp")
endif()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${PATTERN}")
list(FILTER files EXCLUDE REGEX "^(build|\\.cache)/")
set(space "[ \t\r\n]*")
set(name "[A-Za-z0-9_]+")
set(lower "[a-z_][A-Za-z0-9_]*")
set(macro "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
set(patterns
    "${macro}${space}${lower}${space},${space}${name}${space}\\)"
    "${macro}${space}${name}${space},${space}${lower}${space}\\)"
    "INSTANTIATE_(TYPED_)?TEST_SUITE_P\\(${space}${lower}${space},")
set(offending "")
foreach(file IN LISTS files)
  file(READ "${SOURCE_DIR}/${file}" text)
  foreach(pattern IN LISTS patterns)
    string(REGEX MATCHALL "${pattern}" found "${text}")
    foreach(match IN LISTS found)
      string(REGEX REPLACE "[ \t\r\n]+" " " match "${match}")
      list(APPEND offending "${file}: ${match}")
    endforeach()
  endforeach()
endforeach()
if(offending)
  list(JOIN offending "\n  " listing)
  message(FATAL_ERROR "Test names not in UpperCamel:\n  ${listing}")
endif()
list(LENGTH files count)
message(STATUS "Test names in UpperCamel in ${count} files")
