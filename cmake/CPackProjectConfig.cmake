# Read by cpack before it writes a package.

# The newest changelog entry must be for the version being packaged.
file(STRINGS "${CPACK_PRIMES_CHANGELOG}" primes_changelog_head LIMIT_COUNT 1)
if(NOT primes_changelog_head MATCHES "^[^ ]+ \\(([^)]+)\\)"
   OR NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "${CPACK_PRIMES_CHANGELOG}: the newest entry is not for version "
    "${CPACK_PACKAGE_VERSION}: ${primes_changelog_head}")
endif()

# Every time stamp in the package is the date of that entry, as Debian's own
# tools take it, so that the same sources and toolchain give the same
# package bytes whenever they are built, from git or from a tarball. A
# SOURCE_DATE_EPOCH already in the environment still wins.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  file(STRINGS "${CPACK_PRIMES_CHANGELOG}" primes_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT primes_changelog_trailer MATCHES ">  (.+)$")
    message(FATAL_ERROR "${CPACK_PRIMES_CHANGELOG}: no date in '${primes_changelog_trailer}'")
  endif()
  execute_process(COMMAND date --utc --date "${CMAKE_MATCH_1}" +%s
    OUTPUT_VARIABLE primes_changelog_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} "${primes_changelog_epoch}")
  # Whether that date has come is for packaging/build-release to refuse, not
  # for a user's build of a package: the clock decides nothing here.
endif()

# Without dpkg-shlibdeps, CPack would write a package that depends on
# nothing, and say so only in passing.
find_program(PRIMES_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT PRIMES_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (Debian's dpkg-dev) is needed for the package's dependencies")
endif()
