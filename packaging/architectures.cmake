# Prints the architecture table that CMakePresets.json holds: one line for
# each preset that builds for a Debian architecture, with the fields that
# release.bash reads, in its order, separated by the ASCII unit
# separator (0x1F), which no field holds, so that empty fields survive
# `read`. The presets keep the build's own fields in their cache variables
# and the rest under vendor "primes/architecture".
#
#   cmake -P packaging/architectures.cmake

file(READ "${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json" presets)
string(ASCII 31 separator)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON architecture ERROR_VARIABLE not_an_architecture
    GET "${presets}" configurePresets ${index} vendor primes/architecture)
  if(not_an_architecture)
    continue()
  endif()
  set(fields "")
  string(JSON name GET "${presets}" configurePresets ${index} name)
  foreach(variable IN ITEMS PRIMES_DEBIAN_ARCH PRIMES_CROSS_TRIPLET PRIMES_CROSS_EMULATOR
                            PRIMES_CROSS_LIBRARIES)
    string(JSON value GET "${presets}" configurePresets ${index} cacheVariables ${variable})
    list(APPEND fields "${value}")
  endforeach()
  list(GET fields 0 debian_architecture)
  if(NOT debian_architecture STREQUAL name)
    message(FATAL_ERROR "preset ${name} builds for ${debian_architecture}: name it so")
  endif()
  foreach(key IN ITEMS uname readelfMachine staticPie stackClashProbe returnAddressSigning)
    string(JSON value GET "${architecture}" ${key})
    list(APPEND fields "${value}")
  endforeach()
  string(REPLACE ";" "${separator}" line "${fields}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${line}")
endforeach()
