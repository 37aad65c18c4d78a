# Checks that each program in PROGRAMS (paths separated by commas) is built hardened, from what readelf
# shows of it: a position-independent executable (type DYN with an interpreter), full RELRO (a GNU_RELRO
# segment and BIND_NOW) and the stack protector (__stack_chk_fail among the symbols it uses).
#   cmake -DREADELF=readelf -DPROGRAMS=a,b -P CheckHardening.cmake
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
# Pairs of what readelf must show and what it means when it does not.
set(checks
  "Type:[ ]+DYN" "not a position-independent executable"
  "INTERP" "not a position-independent executable (no interpreter)"
  "GNU_RELRO" "no RELRO segment"
  "(\\(FLAGS\\)[^\n]*BIND_NOW|\\(FLAGS_1\\)[^\n]*NOW)" "relocations are not all resolved at start (no BIND_NOW)"
  "UND[^\n]*__stack_chk_fail" "no stack protector (__stack_chk_fail is not used)")
set(faults "")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND "${READELF}" --wide --file-header --program-headers --dynamic --dyn-syms "${program}"
                  OUTPUT_VARIABLE report RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    list(APPEND faults "${program}: readelf failed: ${errors}")
    continue()
  endif()
  set(remaining ${checks})
  while(remaining)
    list(POP_FRONT remaining pattern meaning)
    if(NOT report MATCHES "${pattern}")
      list(APPEND faults "${program}: ${meaning}")
    endif()
  endwhile()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "Hardened: ${PROGRAMS}")
