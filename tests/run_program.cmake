# Runs the built primes as a user does, and checks the exact bytes of both
# streams and its exit status. It needs nothing but CMake, so that the
# program is run where GoogleTest is missing too.
#
#   cmake -D PROGRAM=path [-D EMULATOR=command;arguments] -P run_program.cmake
if(NOT PROGRAM)
  message(FATAL_ERROR "usage: cmake -D PROGRAM=path [-D EMULATOR=command] -P run_program.cmake")
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM}
  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE status)
set(expected "Counting primes...\n5761455\n")
if(NOT output STREQUAL expected OR NOT error STREQUAL "" OR NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} wrote\n[${output}] to standard output, expected\n[${expected}]; "
                      "wrote [${error}] to standard error, expected nothing; "
                      "exit status ${status}, expected 0")
endif()
message(STATUS "${PROGRAM} wrote the two lines and exited with 0")
