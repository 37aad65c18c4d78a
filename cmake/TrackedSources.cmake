# vestril_tracked_sources(<source-dir> <out-var> <pattern>...): the files matching the patterns
# ("*.cpp", "*.h") relative to the source dir, as git tracks them in a checkout, every one outside
# build/ otherwise. For the checks run as scripts over the whole tree.
function(vestril_tracked_sources sourceDir outVar)
  find_package(Git QUIET)
  set(files "")
  if(GIT_FOUND AND EXISTS "${sourceDir}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" ls-files -- ${ARGN}
                    WORKING_DIRECTORY "${sourceDir}" OUTPUT_VARIABLE listed RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "git ls-files failed in ${sourceDir}")
    endif()
    string(REPLACE "\n" ";" files "${listed}")
    list(FILTER files EXCLUDE REGEX "^$")
  else()
    set(globs "")
    foreach(pattern IN LISTS ARGN)
      list(APPEND globs "${sourceDir}/${pattern}")
    endforeach()
    file(GLOB_RECURSE files RELATIVE "${sourceDir}" ${globs})
    list(FILTER files EXCLUDE REGEX "^(build|\\.cache)/")
  endif()
  set(${outVar} "${files}" PARENT_SCOPE)
endfunction()
