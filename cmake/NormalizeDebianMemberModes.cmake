# Run by cpack after it writes a package. A .deb is an ar archive whose
# members (debian-binary, control.tar.gz, data.tar.gz) CPack writes with the
# modes its temporary files had, and so with the builder's umask: 0644 under
# umask 022 but 0664 under 002. They are set to 0644, as dpkg-deb writes
# them, so that the same sources give the same bytes under any umask.

find_program(PRIMES_DD dd REQUIRED)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" package_size)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package}: not an ar archive")
  endif()
  # Each member: a 60-byte header (name 16, date 12, owner 6, group 6,
  # mode 8, size 10, magic 2), its bytes, and a pad byte to an even offset.
  set(header 8)
  while(header LESS package_size)
    file(READ "${package}" member_header OFFSET ${header} LIMIT 60)
    string(SUBSTRING "${member_header}" 48 10 member_size)
    string(SUBSTRING "${member_header}" 58 2 header_magic)
    string(STRIP "${member_size}" member_size)
    if(NOT header_magic STREQUAL "`\n" OR NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: unreadable ar member header at byte ${header}")
    endif()
    math(EXPR mode_offset "${header} + 40")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E echo_append "100644  "
      COMMAND "${PRIMES_DD}" "of=${package}" bs=1 seek=${mode_offset} conv=notrunc status=none
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
