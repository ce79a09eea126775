# Reads what the build needs of the architecture table, cmake/architectures.txt:
# sets primes_architectures to its architectures, in order, and for each
# primes_<arch>_triplet, primes_<arch>_emulator and primes_<arch>_hardening_flag
# (empty where it has none). Only the lines of those fields are read.
function(primes_read_architectures)
  file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/architectures.txt" lines
    REGEX "^(Architecture|Triplet|Emulator|Hardening-Flag): ")
  set(architectures "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([A-Za-z-]+): (.*)$" line "${line}")
    set(field ${CMAKE_MATCH_1})
    set(value "${CMAKE_MATCH_2}")
    if(field STREQUAL "Architecture")
      set(arch ${value})
      list(APPEND architectures ${arch})
      set(primes_${arch}_hardening_flag "" PARENT_SCOPE)
    else()
      string(TOLOWER "${field}" field)
      string(REPLACE "-" "_" field "${field}")
      set(primes_${arch}_${field} "${value}" PARENT_SCOPE)
    endif()
  endforeach()
  set(primes_architectures "${architectures}" PARENT_SCOPE)
endfunction()
