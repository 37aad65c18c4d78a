# Run by `cmake --install` after Vestril is installed: gives it its set-group-ID mode to the client
# group, the credential that the helper admits. Only for an install straight onto this system by root;
# a staged install (DESTDIR, or CPack's) leaves the program as built (root:root 0755), and the package's
# maintainer scripts set the mode where the group's number is known. Expects VESTRIL_CLIENT_GROUP,
# VESTRIL_PROGRAM, VESTRIL_SYSUSERS_FILE (both relative to the prefix) and VESTRIL_BUILD_DIR.
set(program "${CMAKE_INSTALL_PREFIX}/${VESTRIL_PROGRAM}")
string(FIND "${CMAKE_INSTALL_PREFIX}/" "${VESTRIL_BUILD_DIR}/" inBuildTree)
if(NOT "$ENV{DESTDIR}" STREQUAL "" OR inBuildTree EQUAL 0)
  return()
endif()
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT user STREQUAL "0")
  message(STATUS "Not installed by root: ${program} is not set-group-ID. As root: "
                 "systemd-sysusers, then chgrp ${VESTRIL_CLIENT_GROUP} and chmod 2755 on it.")
  return()
endif()
find_program(VESTRIL_SYSUSERS systemd-sysusers)
if(VESTRIL_SYSUSERS)
  execute_process(COMMAND "${VESTRIL_SYSUSERS}" "${CMAKE_INSTALL_PREFIX}/${VESTRIL_SYSUSERS_FILE}")
endif()
execute_process(COMMAND getent group "${VESTRIL_CLIENT_GROUP}" RESULT_VARIABLE missing OUTPUT_QUIET)
if(missing)
  message(WARNING "The group ${VESTRIL_CLIENT_GROUP} does not exist: ${program} is not set-group-ID and "
                  "the helper serves no user's Vestril. Run systemd-sysusers, then install again.")
  return()
endif()
execute_process(COMMAND chgrp "${VESTRIL_CLIENT_GROUP}" "${program}" RESULT_VARIABLE failedGroup)
execute_process(COMMAND chmod 2755 "${program}" RESULT_VARIABLE failedMode)
if(failedGroup OR failedMode)
  message(FATAL_ERROR "Could not make ${program} set-group-ID to ${VESTRIL_CLIENT_GROUP}")
endif()
message(STATUS "Set-group-ID to ${VESTRIL_CLIENT_GROUP}: ${program}")
