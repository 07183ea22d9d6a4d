# Runs one zyrak command line and checks how it ended.
#   cmake -DZYRAK=... -DWORK=dir -DEXIT=n -DEXPECT=regex [-DREJECT=regex]
#         [-DABSENT=file] [-DTIMEOUT=s] -P RunCli.cmake -- ARGS...
# EXIT is the exit status, or "timeout" for a command that must still be
# waiting after TIMEOUT seconds. EXPECT must match stdout and stderr together,
# REJECT must not, and ABSENT names a file the command must not have made.
set(args)
set(after_marker FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(after_marker)
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_marker TRUE)
  endif()
endforeach()

file(MAKE_DIRECTORY "${WORK}")
set(limit 60)
if(DEFINED TIMEOUT)
  set(limit ${TIMEOUT})
endif()
execute_process(COMMAND "${ZYRAK}" ${args}
  WORKING_DIRECTORY "${WORK}"
  INPUT_FILE /dev/null
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT ${limit})
set(text "${out}${err}")
string(REPLACE ";" " " shown "${args}")

if(EXIT STREQUAL "timeout")
  if(NOT rc MATCHES "timeout")
    message(FATAL_ERROR "zyrak ${shown} ended (${rc}) instead of waiting:\n${text}")
  endif()
elseif(NOT rc STREQUAL "${EXIT}")
  message(FATAL_ERROR "zyrak ${shown} exited ${rc}, expected ${EXIT}:\n${text}")
endif()
if(NOT text MATCHES "${EXPECT}")
  message(FATAL_ERROR "zyrak ${shown}: output does not match '${EXPECT}':\n${text}")
endif()
if(DEFINED REJECT AND text MATCHES "${REJECT}")
  message(FATAL_ERROR "zyrak ${shown}: output matches '${REJECT}', which it must not:\n${text}")
endif()
if(DEFINED ABSENT AND EXISTS "${WORK}/${ABSENT}")
  message(FATAL_ERROR "zyrak ${shown} made ${ABSENT}, which it must not")
endif()
message(STATUS "zyrak ${shown}: exit ${rc} as expected")
