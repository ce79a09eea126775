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
# strong stack protector, PIE, full RELRO), and beyond it stack clash
# protection and the CPU's control-flow protection where the target has
# them. Fortification needs an optimised build, so the optimised presets
# turn this on.
if(PRIMES_HARDEN)
  set(primes_hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  # GCC 12 takes the flag for RISC-V too, but probes nothing there: it would
  # promise what it does not do.
  if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "riscv64")
    list(APPEND primes_hardening -fstack-clash-protection)
  endif()
  # Intel CET on x86, and Arm's pointer authentication and branch target
  # identification on arm64; GCC has neither for the other targets.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|i686)$")
    list(APPEND primes_hardening -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    list(APPEND primes_hardening -mbranch-protection=standard)
  endif()
  target_compile_options(primes_build_options INTERFACE ${primes_hardening})
  target_link_options(primes_build_options INTERFACE LINKER:-z,relro LINKER:-z,now)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set_property(TARGET primes_build_options PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
endif()
