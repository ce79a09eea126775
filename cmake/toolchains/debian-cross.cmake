# Cross-builds with one of Debian's cross compilers (g++-<triplet>); CTest
# runs what it builds under that architecture's user-mode emulator
# (qemu-user). The preset says which, in the cache:
#
#   PRIMES_CROSS_TRIPLET    the GNU triplet, e.g. aarch64-linux-gnu
#   PRIMES_CROSS_EMULATOR   the emulator, e.g. qemu-aarch64
#   PRIMES_DEBIAN_ARCH      Debian's name of the architecture, e.g. arm64
#   PRIMES_CROSS_LIBRARIES  where the target's libraries come from:
#     multiarch  Debian's packages of the architecture (libc6:arm64 and the
#                like, GoogleTest among them), installed beside the host's
#     toolchain  only the cross compiler's own, under /usr/<triplet>, for
#                architectures whose packages cannot be installed beside
#                the host's; GoogleTest is then built from its sources
set(primes_cross_settings
  PRIMES_CROSS_TRIPLET PRIMES_CROSS_EMULATOR PRIMES_DEBIAN_ARCH PRIMES_CROSS_LIBRARIES)
foreach(setting IN LISTS primes_cross_settings)
  if(NOT ${setting})
    message(FATAL_ERROR "${setting} is not set: cross-build through a preset")
  endif()
endforeach()
# try_compile reads this file again in projects of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${primes_cross_settings})

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${PRIMES_CROSS_TRIPLET}")
set(CMAKE_CXX_COMPILER ${PRIMES_CROSS_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${PRIMES_CROSS_TRIPLET}-gcc)  # GoogleTest's sources ask for C too

find_program(PRIMES_EMULATOR_PROGRAM ${PRIMES_CROSS_EMULATOR} REQUIRED)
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
