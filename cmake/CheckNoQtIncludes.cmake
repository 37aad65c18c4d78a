# Fails when a source file under one of the FOLDERS (a list, relative to SOURCE_DIR) includes a Qt
# header: the libraries there build without Qt.
#   cmake -DSOURCE_DIR=<repo> -DFOLDERS="Foundation;Configuration" -P CheckNoQtIncludes.cmake
cmake_minimum_required(VERSION 3.25)
set(offending "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
       "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
      string(STRIP "${line}" line)
      list(APPEND offending "${relative}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offending)
  list(JOIN offending "\n  " text)
  message(FATAL_ERROR "Qt headers where no Qt belongs:\n  ${text}")
endif()
