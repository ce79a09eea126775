# Flags shared by every target of this project, carried by one interface
# target instead of global variables.
add_library(primes_build_options INTERFACE)
add_library(primes::build_options ALIAS primes_build_options)

target_compile_features(primes_build_options INTERFACE cxx_std_20)

target_compile_options(primes_build_options INTERFACE
  -Wall -Wextra -Wpedantic
  -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast -Wcast-qual
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  -Wundef $<$<CXX_COMPILER_ID:GNU>:-Wuseless-cast>
  $<$<BOOL:${PRIMES_WARNINGS_AS_ERRORS}>:-Werror>)

if(PRIMES_SANITIZE)
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(primes_build_options INTERFACE ${sanitizer_flags})
  target_link_options(primes_build_options INTERFACE ${sanitizer_flags})
endif()

# Hardening: what Debian 12 builds its own packages with when they ask for
# all of it (DEB_BUILD_MAINT_OPTIONS=hardening=+all: fortified calls, the
# strong stack protector, PIE, full RELRO), and beyond it whatever else
# changes the linked program on the target. Fortification needs an
# optimised build, so the optimised presets turn this on.
if(PRIMES_HARDEN)
  set(primes_hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  # Stack clash probes: a frame larger than the probe interval is touched
  # page by page as it is made, so that it cannot jump the guard page below
  # the stack. GCC probes countPrimesUpTo's frame (38 KiB, the sieving
  # primes' state) on these targets. On arm64 it probes only frames of
  # 64 KiB and more, the guard that the arm64 ABI assumes, and on riscv64
  # GCC 12 probes only variable-length arrays and alloca, of which primes has
  # none: there the flag changes no byte of the program, and is not given.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|i[3-6]86|arm|armv7.*|ppc64le|powerpc64le|s390x)$")
    list(APPEND primes_hardening -fstack-clash-protection)
  endif()
  # arm64: each function that saves its return address signs it, and checks
  # the signature before it returns, on cores with pointer authentication
  # (Armv8.3-A and later; on older cores the instructions do nothing).
  # Branch target identification on arm64 and Intel's CET on x86 work only
  # where every object linked carries their mark, and Debian 12's start
  # files carry none, so the linker leaves the mark off the program: those
  # flags are not given.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    list(APPEND primes_hardening -mbranch-protection=pac-ret)
  endif()
  target_compile_options(primes_build_options INTERFACE ${primes_hardening})
  target_link_options(primes_build_options INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()

# A static program needs no library on the machine that runs it: static-pie
# where the C library has the start files for it (rcrt1.o), plain static,
# at fixed addresses, elsewhere. Any warning of the link fails it, glibc's
# among them for the calls that would need its shared libraries all the same.
set(primes_position_independent ${PRIMES_HARDEN})
if(PRIMES_LINK_STATIC)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("int main() { return 0; }" PRIMES_STATIC_PIE_LINKS)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(PRIMES_STATIC_PIE_LINKS)
    target_link_options(primes_build_options INTERFACE -static-pie)
  else()
    target_link_options(primes_build_options INTERFACE -static)
    set(primes_position_independent OFF)
  endif()
  target_link_options(primes_build_options INTERFACE LINKER:--fatal-warnings)
endif()
if(primes_position_independent)
  set_property(TARGET primes_build_options PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
  # Lets CMake add -pie to the link, which would undo -static-pie.
  if(NOT PRIMES_LINK_STATIC)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
  endif()
endif()
