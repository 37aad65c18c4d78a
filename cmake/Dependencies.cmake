# Every dependency is a Debian package; nothing is downloaded at configure time.
find_package(PkgConfig REQUIRED)

pkg_check_modules(libplist REQUIRED IMPORTED_TARGET libplist-2.0)
add_library(Vestril::plist ALIAS PkgConfig::libplist)

find_package(ICU REQUIRED COMPONENTS uc i18n)

if(VESTRIL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

find_package(Threads REQUIRED)

# The notifier bridge and vesk-notifier: QtCore and QtDBus, CLI11 for the tool's command line.
# The application: widgets, and QtMultimedia (GStreamer backend) for sounds.
find_package(Qt6 REQUIRED COMPONENTS Core DBus Gui Widgets Multimedia)
find_package(CLI11 REQUIRED)

# The platform layer's logging facility.
find_package(spdlog REQUIRED)
