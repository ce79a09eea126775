# Installs the build into a scratch prefix and checks what lands where.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(path bin/primes share/man/man1/primes.1.gz share/doc/primes/copyright
             share/doc/primes/changelog.gz)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()

execute_process(
  COMMAND gzip -dc "${PREFIX}/share/man/man1/primes.1.gz"
  OUTPUT_VARIABLE page RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed man page is not gzip: ${status}")
endif()
if(NOT page MATCHES "^\\.TH PRIMES 1 [^\n]*\"primes ${VERSION}\"")
  message(FATAL_ERROR "the man page's title line does not name version ${VERSION}")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES)
  if(NOT page MATCHES "\n\\.SH \"?${section}\"?\n")
    message(FATAL_ERROR "man page lacks the section ${section}")
  endif()
endforeach()
