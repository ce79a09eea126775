# Prints the architecture table (cmake/ArchitectureTable.cmake) for the
# scripts: one line for each architecture, with the fields that
# packaging/release.bash reads, in its order, separated by the ASCII unit
# separator (0x1F), which no field holds, so that empty fields survive
# `read`. The hardening claims are one field, as
# cmake/ArchitectureTable.cmake joins them.
#
#   cmake -P packaging/architectures.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../cmake/ArchitectureTable.cmake")
primes_read_architecture_table()
string(ASCII 31 unit)
foreach(arch IN LISTS primes_architectures)
  set(line "${arch}")
  foreach(field IN ITEMS triplet emulator libraries uname readelfMachine hardening_claims)
    string(APPEND line "${unit}${primes_${arch}_${field}}")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${line}")
endforeach()
