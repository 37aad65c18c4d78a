# One interface target that every target links: language level and warnings.
add_library(vestril_common INTERFACE)
add_library(Vestril::common ALIAS vestril_common)
target_compile_features(vestril_common INTERFACE cxx_std_20)
target_compile_options(vestril_common INTERFACE
  -Wall -Wextra -pedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
# Qt's strict mode: no implicit text conversions, no narrowing in connections, nothing deprecated.
target_compile_definitions(vestril_common INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_BEFORE=0x060400 QT_STRICT_ITERATORS)
if(VESTRIL_WARNINGS_AS_ERRORS)
  target_compile_options(vestril_common INTERFACE -Werror)
endif()

# Adds a GoogleTest program built from the given sources and registers its cases with CTest.
function(vestril_add_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT;LAUNCH_ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main Vestril::common)
  # Variables set by starting the program through env, for discovery and every case alike: the
  # ENVIRONMENT test property below keeps only the first entry of a list.
  if(ARG_LAUNCH_ENVIRONMENT)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${ARG_LAUNCH_ENVIRONMENT}")
  endif()
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
