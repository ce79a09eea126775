# What gets installed, and the Debian package made from it with
# `cpack --preset release` after the release build.

find_program(GZIP_EXECUTABLE gzip REQUIRED)

# Man pages and changelogs ship gzipped; -n keeps the name and time stamp out
# of the header, so the same sources give the same package.
function(primes_add_gzipped target source)
  get_filename_component(name "${source}" NAME)
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}")
  add_custom_command(OUTPUT "${copy}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
    COMMAND ${GZIP_EXECUTABLE} -9 -n -f "${copy}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${copy}.gz")
  set(${target}_FILE "${copy}.gz" PARENT_SCOPE)
endfunction()

# The man page's title line names the version, which the changelog states.
configure_file(doc/primes.1.in primes.1 @ONLY)
primes_add_gzipped(primes_man_page "${PROJECT_BINARY_DIR}/primes.1")
primes_add_gzipped(primes_changelog "${PROJECT_SOURCE_DIR}/packaging/changelog")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS primes RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (as CPack makes) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:primes>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES "${primes_man_page_FILE}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${primes_changelog_FILE}"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME primes)
set(CPACK_PACKAGE_VENDOR "The primes authors")
set(CPACK_PACKAGE_CONTACT "The primes authors <primes@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count the prime numbers up to 100,000,000")
# The extended description, wrapped as the control file wants it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "primes counts the prime numbers not greater than 100,000,000 with the"
  "sieve of Eratosthenes, over a table of one byte per integer, and prints"
  "the count. It takes no options and reads no input. It needs about"
  "100 MB of memory while it counts, and reports a failed write or a"
  "table it cannot allocate with exit status 1.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
if(CMAKE_CROSSCOMPILING)
  # CPack would name the architecture of the machine that builds the package.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PRIMES_DEBIAN_ARCH})
endif()
# Version checks and reproducible time stamps, from the changelog.
set(CPACK_PRIMES_CHANGELOG "${PROJECT_SOURCE_DIR}/packaging/changelog")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake")
include(CPack)
