# Adds a GoogleTest program of GUI tests and registers each case twice with CTest: on Qt's
# offscreen platform (the names end with ".offscreen") and on an X server of its own with a window
# manager (".xvfb"), both in a D-Bus session of their own (run-gui-test). A crash under either
# fails. Takes the arguments of vestril_add_test_program; the ENVIRONMENT should not name
# QT_QPA_PLATFORM.
function(vestril_add_gui_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT;LAUNCH_ENVIRONMENT" ${ARGN})
  vestril_build_test_program(${name} SHOWS_WEB_PAGES SOURCES ${ARG_SOURCES} LIBRARIES ${ARG_LIBRARIES}
    LAUNCHER ${ARG_LAUNCH_ENVIRONMENT} "${VESTRIL_GUI_TEST_LAUNCHER}")
  vestril_register_test_cases(${name} ".offscreen" "VESTRIL_TEST_DISPLAY=offscreen;${ARG_ENVIRONMENT}")
  vestril_register_test_cases(${name} ".xvfb" "VESTRIL_TEST_DISPLAY=xvfb;${ARG_ENVIRONMENT}")
endfunction()

set(VESTRIL_GUI_TEST_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/run-gui-test")
