# Installs the build into a scratch prefix and checks what lands where.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(path bin/primes share/man/man1/primes.1)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()

file(STRINGS "${PREFIX}/share/man/man1/primes.1" sections REGEX "^\\.SH ")
foreach(section NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES)
  if(NOT sections MATCHES "\\.SH \"?${section}\"?(;|$)")
    message(FATAL_ERROR "man page lacks the section ${section}")
  endif()
endforeach()
