# Every dependency is a Debian package; nothing is downloaded at configure time. Every package is
# found here, once, so that each folder links what it needs by name.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Property lists, Unicode and the result type, under everything else.
pkg_check_modules(libplist REQUIRED IMPORTED_TARGET libplist-2.0)
add_library(Vestril::plist ALIAS PkgConfig::libplist)
# ICU: its headers for everything; its libraries are opened on first use (Foundation/IcuLibrary)
# and linked only by the tests that compare with ICU's own results.
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(tl-expected REQUIRED)

# The HTTP request managers: libcurl for the transport, nlohmann-json and pugixml for bodies and
# answers.
find_package(CURL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(pugixml REQUIRED)

# The helper: sessions from logind and the socket that systemd hands over.
pkg_check_modules(libsystemd REQUIRED IMPORTED_TARGET libsystemd)
add_library(Vestril::systemd ALIAS PkgConfig::libsystemd)

if(VESTRIL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # The window's tests on a real X server: the fixture program plays the other parties with Xlib,
  # XTest and xcb.
  pkg_check_modules(VestrilX11TestLibraries REQUIRED IMPORTED_TARGET x11 xtst xcb)
endif()

# The notifier bridge and vesk-notifier: QtCore and QtDBus, CLI11 for the tool's command line.
# The application: widgets, QtMultimedia (GStreamer backend) for sounds, QtSvg for its symbols.
find_package(Qt6 REQUIRED COMPONENTS Core DBus Gui Widgets Multimedia Svg)
# The web and PDF components: QtWebEngine, QtPdf (poppler for the documents' links). A video plays
# through QtMultimedia, above.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets Pdf PdfWidgets OpenGLWidgets Quick)
pkg_check_modules(poppler_qt6 REQUIRED IMPORTED_TARGET poppler-qt6)
add_library(Vestril::popplerQt ALIAS PkgConfig::poppler_qt6)
find_package(CLI11 REQUIRED)

# The fonts read ahead at start (Qt reads them through fontconfig).
pkg_check_modules(fontconfig REQUIRED IMPORTED_TARGET fontconfig)

# The button popover's Markdown.
pkg_check_modules(libcmark REQUIRED IMPORTED_TARGET libcmark)
add_library(Vestril::cmark ALIAS PkgConfig::libcmark)

# The platform layer's logging facility, and xcb for the window manager's states.
find_package(spdlog REQUIRED)
pkg_check_modules(VestrilXcb REQUIRED IMPORTED_TARGET xcb)

# vestril-ui-driver sends its keys and clicks through QtTest.
find_package(Qt6 REQUIRED COMPONENTS Test)
