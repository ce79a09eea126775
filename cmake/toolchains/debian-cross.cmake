# Cross-builds with one of Debian's cross compilers (g++-<triplet>); CTest
# runs what it builds under that architecture's user-mode emulator
# (qemu-user). The preset names the architecture, and the architecture
# table (cmake/architectures.txt) gives its triplet and emulator:
#
#   PRIMES_DEBIAN_ARCH      Debian's name of the architecture, e.g. arm64
#   PRIMES_CROSS_LIBRARIES  where the target's libraries come from:
#     multiarch  Debian's packages of the architecture (libc6:arm64 and the
#                like, GoogleTest among them), installed beside the host's
#                (the default)
#     toolchain  only the cross compiler's own, under /usr/<triplet>, for
#                architectures whose packages cannot be installed beside
#                the host's; GoogleTest is then built from its sources
if(NOT PRIMES_DEBIAN_ARCH)
  message(FATAL_ERROR "PRIMES_DEBIAN_ARCH is not set: cross-build through a preset")
endif()
if(NOT PRIMES_CROSS_LIBRARIES)
  set(PRIMES_CROSS_LIBRARIES multiarch)
endif()
# try_compile reads this file again in projects of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PRIMES_DEBIAN_ARCH PRIMES_CROSS_LIBRARIES)

include(${CMAKE_CURRENT_LIST_DIR}/../Architectures.cmake)
primes_read_architectures()
if(NOT PRIMES_DEBIAN_ARCH IN_LIST primes_architectures)
  message(FATAL_ERROR "${PRIMES_DEBIAN_ARCH} is not in cmake/architectures.txt")
endif()
set(PRIMES_CROSS_TRIPLET ${primes_${PRIMES_DEBIAN_ARCH}_triplet})

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${PRIMES_CROSS_TRIPLET}")
set(CMAKE_CXX_COMPILER ${PRIMES_CROSS_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${PRIMES_CROSS_TRIPLET}-gcc)  # GoogleTest's sources ask for C too

find_program(PRIMES_EMULATOR_PROGRAM ${primes_${PRIMES_DEBIAN_ARCH}_emulator} REQUIRED)
if(PRIMES_CROSS_LIBRARIES STREQUAL "multiarch")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PRIMES_EMULATOR_PROGRAM}")
elseif(PRIMES_CROSS_LIBRARIES STREQUAL "toolchain")
  # The target's dynamic loader and libraries are not on the host's own
  # paths: the emulator looks for them under the cross compiler's directory.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PRIMES_EMULATOR_PROGRAM};-L;/usr/${PRIMES_CROSS_TRIPLET}")
  set(PRIMES_GTEST_FROM_SOURCE ON)
else()
  message(FATAL_ERROR "PRIMES_CROSS_LIBRARIES is multiarch or toolchain, not '${PRIMES_CROSS_LIBRARIES}'")
endif()
