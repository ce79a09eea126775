# Prints the architecture table (cmake/ArchitectureTable.cmake) for the
# scripts: one line for each architecture, with the fields that
# packaging/release.bash reads, in its order, separated by the ASCII unit
# separator (0x1F), which no field holds, so that empty fields survive
# `read`. The hardening claims are one field: each claim's property and
# pattern joined by a group separator (0x1D), the claims by a record
# separator (0x1E).
#
#   cmake -P packaging/architectures.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../cmake/ArchitectureTable.cmake")
primes_read_architecture_table()
string(ASCII 31 unit)
string(ASCII 30 record)
string(ASCII 29 group)
foreach(arch IN LISTS primes_architectures)
  set(claims "")
  string(JSON count LENGTH "${primes_${arch}_entry}" hardening)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(claim RANGE ${last})
      string(JSON property GET "${primes_${arch}_entry}" hardening ${claim} property)
      string(JSON pattern GET "${primes_${arch}_entry}" hardening ${claim} pattern)
      string(APPEND claims "${record}${property}${group}${pattern}")
    endforeach()
    string(SUBSTRING "${claims}" 1 -1 claims)
  endif()
  set(line "${arch}")
  foreach(field IN ITEMS triplet emulator libraries uname readelfMachine)
    string(APPEND line "${unit}${primes_${arch}_${field}}")
  endforeach()
  string(APPEND line "${unit}${claims}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${line}")
endforeach()
