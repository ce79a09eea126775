# The version of the newest entry of a Debian changelog, read from its first
# line, whose form Debian's format fixes: "primes (X.Y.Z) DISTRIBUTION;
# urgency=...". Any other first line is refused. cpack holds the version
# to what dpkg-parsechangelog reads (cmake/CPackProjectConfig.cmake).
function(primes_changelog_version changelog variable)
  file(STRINGS "${changelog}" head LIMIT_COUNT 1)
  if(NOT head MATCHES "^primes \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
    message(FATAL_ERROR "${changelog}: the newest entry does not begin \"primes (X.Y.Z) \": ${head}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
