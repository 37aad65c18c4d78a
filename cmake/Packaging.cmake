# `make package`: a Debian package (CPack) of Vestril, vesk-notifier and the helper, the helper's units
# and the sysusers.d file of the client group. Vestril is packaged root:root 0755; the maintainer scripts
# create the group, make Vestril set-group-ID to it and enable the helper's socket. The package installs
# under the prefix the build was configured with (`make package` configures /usr).
include(GNUInstallDirs)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vestril")
set(CPACK_PACKAGE_VENDOR "Corvane")
set(CPACK_PACKAGE_CONTACT "Vestril maintainers <vestril@corvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Guides the person at a managed computer through its setup")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
# Staged through DESTDIR: the install step then leaves the set-group-ID mode to the maintainer scripts.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "admin")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl and libcmark are loaded, not linked, so the package names them itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "systemd, dpkg, libcurl4, libcmark${libcmark_VERSION}")

set(VESTRIL_PROGRAM "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Vestril")
set(VESTRIL_SYSUSERS_FILE "${CMAKE_INSTALL_PREFIX}/${VESTRIL_SYSUSERS_DIR}/vestril.conf")
set(VESTRIL_SOCKET_UNIT "com.corvane.vestril.helper.socket")
set(VESTRIL_SERVICE_UNIT "com.corvane.vestril.helper.service")
set(scripts "")
foreach(script IN ITEMS postinst prerm postrm)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/${script}.in"
    "${PROJECT_BINARY_DIR}/packaging/${script}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  list(APPEND scripts "${PROJECT_BINARY_DIR}/packaging/${script}")
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${scripts}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
