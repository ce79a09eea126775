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

# The hardening Debian builds its own packages with. Fortification needs an
# optimised build, so the optimised presets turn this on.
if(PRIMES_HARDEN)
  target_compile_options(primes_build_options INTERFACE
    -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2
    -fstack-protector-strong -fstack-clash-protection
    $<$<STREQUAL:${CMAKE_SYSTEM_PROCESSOR},x86_64>:-fcf-protection>
    $<$<STREQUAL:${CMAKE_SYSTEM_PROCESSOR},aarch64>:-mbranch-protection=standard>)
  target_link_options(primes_build_options INTERFACE LINKER:-z,relro LINKER:-z,now)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set_property(TARGET primes_build_options PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
endif()
