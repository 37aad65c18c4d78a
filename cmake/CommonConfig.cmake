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

# The sanitizer presets run every test with the suppressions of reports inside third-party
# libraries (cmake/sanitizers/): none of them names the project's code, so a report in it still
# fails its test.
option(VESTRIL_SANITIZER_SUPPRESSIONS "Run the tests with the sanitizers' third-party suppressions" OFF)
set(VESTRIL_TEST_SANITIZER_ENVIRONMENT "")
if(VESTRIL_SANITIZER_SUPPRESSIONS)
  set(suppressions "${CMAKE_CURRENT_LIST_DIR}/sanitizers")
  set(VESTRIL_TEST_SANITIZER_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${suppressions}/lsan.supp:print_suppressions=0"
    "ASAN_OPTIONS=suppressions=${suppressions}/asan.supp:detect_leaks=1:strict_string_checks=1"
    "UBSAN_OPTIONS=suppressions=${suppressions}/ubsan.supp:print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=suppressions=${suppressions}/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
  unset(suppressions)
endif()
# For programs that may show a web page (the web views are a module any GUI program can load): the
# web engine frees some of its objects with a smaller size than it allocated them with, which no
# suppression file can name. The project's own case of it (a delete through a base without a
# virtual destructor) is a compile-time warning, an error in CI.
set(VESTRIL_WEB_TEST_SANITIZER_ENVIRONMENT ${VESTRIL_TEST_SANITIZER_ENVIRONMENT})
list(TRANSFORM VESTRIL_WEB_TEST_SANITIZER_ENVIRONMENT REPLACE "^ASAN_OPTIONS=" "ASAN_OPTIONS=new_delete_type_mismatch=0:")

# Adds a GoogleTest program built from the given sources and registers its cases with CTest.
#   ENVIRONMENT: "NAME=value" entries, a list, set for every case (the ENVIRONMENT test property).
#   LAUNCH_ENVIRONMENT: entries set by starting the program through env, for discovery and every
#   case alike.
# GUI test programs use vestril_add_gui_test_program (GuiTests.cmake) instead.
function(vestril_add_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT;LAUNCH_ENVIRONMENT" ${ARGN})
  vestril_build_test_program(${name} SOURCES ${ARG_SOURCES} LIBRARIES ${ARG_LIBRARIES}
    LAUNCHER "${ARG_LAUNCH_ENVIRONMENT}")
  vestril_register_test_cases(${name} "" "${ARG_ENVIRONMENT}")
endfunction()

# The program of vestril_add_test_program. LAUNCHER: entries of env (NAME=value), then what starts
# the program, for discovery and every case alike. SHOWS_WEB_PAGES: the program may load the web
# views, and runs with the sanitizer options the web engine needs.
function(vestril_build_test_program name)
  cmake_parse_arguments(ARG "SHOWS_WEB_PAGES" "" "SOURCES;LIBRARIES;LAUNCHER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main Vestril::common)
  # A test program's own code is compiled to build fast, not to run fast: optimising it took half
  # of the build's time. The code under test keeps the build's optimisation in its libraries.
  target_compile_options(${name} PRIVATE -O0)
  # The sanitizers' options reach the listing of the cases too: a leak report at its exit would
  # fail the build. They go in front of the launcher given, then of one the folder sets (a bus of
  # its own).
  set(sanitizer_environment ${VESTRIL_TEST_SANITIZER_ENVIRONMENT})
  if(ARG_SHOWS_WEB_PAGES)
    set(sanitizer_environment ${VESTRIL_WEB_TEST_SANITIZER_ENVIRONMENT})
  endif()
  set(launch ${sanitizer_environment} ${ARG_LAUNCHER})
  if(launch)
    get_target_property(launcher ${name} CROSSCOMPILING_EMULATOR)
    set(command env ${launch})
    if(launcher)
      list(APPEND command ${launcher})
    endif()
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${command}")
  endif()
endfunction()

# Registers the program's cases with CTest, their names ending with the suffix, each with the
# environment (a list of NAME=value). Labelled with the program, so that a stage can run the cases
# of the programs it built. A row of a table is named by its index, or by the table's name
# generator, never by its printed value: that value holds the row's bytes, heap addresses
# included, and would rename the case at every build.
function(vestril_register_test_cases name suffix environment)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX "${suffix}" TEST_LIST ${name}${suffix}_TESTS
    NO_PRETTY_VALUES PROPERTIES LABELS ${name})
  if(environment)
    # Not through the discovery's PROPERTIES: a list value there goes through several rounds of
    # list splitting and shell quoting, and all but its first entry are lost. A script CTest reads
    # after the discovered cases sets the whole list on each of them.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}${suffix}_environment.cmake")
    file(GENERATE OUTPUT "${script}" CONTENT
         "if(${name}${suffix}_TESTS)\n  set_tests_properties(\${${name}${suffix}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()

# Runs the program's cases whose names match the regular expression with no other test beside
# them: they time how fast a program answers, which other tests loading the machine would decide
# instead. The suffixes are those the cases were registered with ("" for a program of plain cases).
function(vestril_run_test_cases_alone name expression)
  set(suffixes ${ARGN})
  if(NOT suffixes)
    # A list of one empty entry is an empty list: a stand-in for it.
    set(suffixes "-")
  endif()
  foreach(suffix IN LISTS suffixes)
    if(suffix STREQUAL "-")
      set(suffix "")
    endif()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}${suffix}_alone.cmake")
    file(GENERATE OUTPUT "${script}" CONTENT
         "set(alone \${${name}${suffix}_TESTS})\nlist(FILTER alone INCLUDE REGEX [==[${expression}]==])\nif(alone)\n  set_tests_properties(\${alone} PROPERTIES RUN_SERIAL TRUE)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endforeach()
endfunction()

include(Hardening)
