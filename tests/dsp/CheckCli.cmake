# Runs one zyrak command (ARGS, ;-separated) that writes OUT and checks that
# OUT matches the regular expression EXPECT.
separate_arguments(args UNIX_COMMAND "${ARGS}")
file(REMOVE "${OUT}")
execute_process(COMMAND "${ZYRAK}" ${args} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zyrak ${ARGS} exited ${rc}: ${err}")
endif()
file(READ "${OUT}" text)
if(NOT text MATCHES "${EXPECT}")
  message(FATAL_ERROR "${OUT} does not match '${EXPECT}':\n${text}")
endif()
