# The architecture table: every configure preset in CMakePresets.json that
# builds for a Debian architecture. Its cache variables hold what the build
# needs (PRIMES_DEBIAN_ARCH, which names the preset, and the cross triplet,
# emulator and libraries); its vendor "primes/architecture" object the rest:
#
#   uname           what `uname -m` prints on it, which names its archive
#   readelfMachine  what `readelf -h` prints as its Machine
#   hardening       what the hardened build claims beyond Debian's own
#                   hardening: for each, the property, the compiler flag
#                   that gives it, and an extended regular expression that
#                   objdump's disassembly of a program that has it matches
#   machineCode     extended regular expressions for one instruction of
#                   `objdump -d -r` (less its address) that divides, branches
#                   to an address, calls, stores, stores to the stack, and
#                   stores one byte (a mark); tests/machine_code_rules.sh
#                   names and uses them
#
# Nothing else keeps a list of processors.

# Sets primes_architectures to the Debian architectures, in the presets'
# order, and primes_<arch>_<field> for triplet, emulator, libraries, uname,
# readelfMachine and each machineCode field, and primes_<arch>_machineCode
# to the names of those fields; primes_<arch>_hardening_flags
# to the list of the hardening flags; and primes_<arch>_hardening_claims to
# the claims for the scripts: each claim's property and pattern joined by a
# group separator (0x1D), the claims by a record separator (0x1E).
function(primes_read_architecture_table)
  string(ASCII 30 record)
  string(ASCII 29 group)
  file(READ "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../CMakePresets.json" presets)
  string(JSON count LENGTH "${presets}" configurePresets)
  math(EXPR last "${count} - 1")
  set(architectures "")
  foreach(index RANGE ${last})
    string(JSON entry ERROR_VARIABLE not_an_architecture
      GET "${presets}" configurePresets ${index} vendor primes/architecture)
    if(not_an_architecture)
      continue()
    endif()
    string(JSON name GET "${presets}" configurePresets ${index} name)
    string(JSON cache GET "${presets}" configurePresets ${index} cacheVariables)
    string(JSON arch GET "${cache}" PRIMES_DEBIAN_ARCH)
    if(NOT arch STREQUAL name)
      message(FATAL_ERROR "preset ${name} builds for ${arch}: name it so")
    endif()
    list(APPEND architectures ${arch})
    foreach(field_variable IN ITEMS triplet:PRIMES_CROSS_TRIPLET emulator:PRIMES_CROSS_EMULATOR
                                    libraries:PRIMES_CROSS_LIBRARIES)
      string(REPLACE ":" ";" field_variable "${field_variable}")
      list(GET field_variable 0 field)
      list(GET field_variable 1 variable)
      string(JSON value GET "${cache}" ${variable})
      set(primes_${arch}_${field} "${value}" PARENT_SCOPE)
    endforeach()
    foreach(field IN ITEMS uname readelfMachine)
      string(JSON value GET "${entry}" ${field})
      set(primes_${arch}_${field} "${value}" PARENT_SCOPE)
    endforeach()
    string(JSON count LENGTH "${entry}" machineCode)
    math(EXPR last_field "${count} - 1")
    set(fields "")
    foreach(field_index RANGE ${last_field})
      string(JSON field MEMBER "${entry}" machineCode ${field_index})
      string(JSON value GET "${entry}" machineCode ${field})
      set(primes_${arch}_${field} "${value}" PARENT_SCOPE)
      list(APPEND fields ${field})
    endforeach()
    set(primes_${arch}_machineCode "${fields}" PARENT_SCOPE)
    set(flags "")
    set(claims "")
    string(JSON count LENGTH "${entry}" hardening)
    if(count GREATER 0)
      math(EXPR last_claim "${count} - 1")
      foreach(claim RANGE ${last_claim})
        foreach(field IN ITEMS flag property pattern)
          string(JSON ${field} GET "${entry}" hardening ${claim} ${field})
        endforeach()
        list(APPEND flags "${flag}")
        string(APPEND claims "${record}${property}${group}${pattern}")
      endforeach()
      string(SUBSTRING "${claims}" 1 -1 claims)
    endif()
    set(primes_${arch}_hardening_flags "${flags}" PARENT_SCOPE)
    set(primes_${arch}_hardening_claims "${claims}" PARENT_SCOPE)
  endforeach()
  set(primes_architectures "${architectures}" PARENT_SCOPE)
endfunction()
