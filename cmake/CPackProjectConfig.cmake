# Read by cpack before it writes a package. It needs Debian's dpkg-dev:
# without dpkg-shlibdeps, CPack would write a package that depends on
# nothing, and say so only in passing.
find_program(PRIMES_DPKG_PARSECHANGELOG dpkg-parsechangelog)
find_program(PRIMES_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT PRIMES_DPKG_PARSECHANGELOG OR NOT PRIMES_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-parsechangelog and dpkg-shlibdeps (Debian's dpkg-dev) are needed to make the package")
endif()

# The newest changelog entry, as Debian's own tool reads it.
function(primes_changelog field variable)
  execute_process(COMMAND "${PRIMES_DPKG_PARSECHANGELOG}" -l "${CPACK_PRIMES_CHANGELOG}" -S ${field}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# The newest changelog entry must be for the version being packaged.
primes_changelog(Version primes_changelog_version)
if(NOT primes_changelog_version STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "${CPACK_PRIMES_CHANGELOG}: the newest entry is for version "
    "${primes_changelog_version}, not ${CPACK_PACKAGE_VERSION}")
endif()

# Every time stamp in the package is the date of that entry, so that the
# same sources and toolchain give the same package bytes whenever they are
# built, from git or from a tarball. A SOURCE_DATE_EPOCH already in the
# environment still wins. Whether that date has come is for
# packaging/build-release to refuse, not for a user's build of a package:
# the clock decides nothing here.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  primes_changelog(Timestamp primes_changelog_epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${primes_changelog_epoch}")
endif()
