# The version read from the changelog's first line, against the version
# written there; a first line of another form is refused. As a refusal
# ends the run, each case runs this script again, with its line (LINE).
if(DEFINED LINE)
  file(WRITE "${DIR}/changelog" "${LINE}\n\n  * An entry.\n")
  include("${SOURCE_DIR}/cmake/ChangelogVersion.cmake")
  primes_changelog_version("${DIR}/changelog" version)
  message("read version ${version}")
  return()
endif()

# Each case: the version to read, or "refused", and the line.
foreach(case IN ITEMS
    "1.4.1|primes (1.4.1) UNRELEASED"
    "10.20.300|primes (10.20.300) unstable"
    "refused|primes (1.4) unstable"
    "refused|primes (1.4.1~rc1) unstable"
    "refused|other (1.4.1) unstable"
    "refused| primes (1.4.1) unstable")
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} expected)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 line)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DLINE=${line}" "-DDIR=${DIR}" "-DSOURCE_DIR=${SOURCE_DIR}"
      -P "${CMAKE_CURRENT_LIST_FILE}"
    RESULT_VARIABLE status ERROR_VARIABLE said)
  if(expected STREQUAL "refused")
    if(status EQUAL 0 OR NOT said MATCHES "does not begin")
      message(FATAL_ERROR "'${line}' was not refused: ${said}")
    endif()
  elseif(NOT status EQUAL 0 OR NOT said MATCHES "read version ${expected}\n")
    message(FATAL_ERROR "'${line}' did not give ${expected}: ${said}")
  endif()
endforeach()
