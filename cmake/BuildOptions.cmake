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

# The architecture the build targets, as the architecture table names it:
# the cross preset's, or the one whose triplet begins with the processor the
# compiler says it builds for (other distributions name other vendors and
# systems after it). Empty where the table has none.
include(${CMAKE_CURRENT_LIST_DIR}/Architectures.cmake)
primes_read_architectures()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
  OUTPUT_VARIABLE primes_compiler_target OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
string(REGEX MATCH "^[^-]+" primes_compiler_processor "${primes_compiler_target}")
set(PRIMES_TARGET_ARCHITECTURE "")
foreach(arch IN LISTS primes_architectures)
  if(arch STREQUAL PRIMES_DEBIAN_ARCH OR
     (NOT PRIMES_DEBIAN_ARCH AND primes_${arch}_triplet MATCHES "^${primes_compiler_processor}-"))
    set(PRIMES_TARGET_ARCHITECTURE ${arch})
  endif()
endforeach()

# Hardening: what Debian builds its own packages with when they ask for all
# of it (DEB_BUILD_MAINT_OPTIONS=hardening=+all: fortified calls, the strong
# stack protector, PIE, full RELRO), and beyond it what the architecture
# table gives the target, a flag that changes the linked program there.
# Fortification needs an optimised build, so the optimised presets turn
# this on.
if(PRIMES_HARDEN)
  set(primes_hardening -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  if(PRIMES_TARGET_ARCHITECTURE)
    list(APPEND primes_hardening ${primes_${PRIMES_TARGET_ARCHITECTURE}_hardening_flag})
  endif()
  target_compile_options(primes_build_options INTERFACE ${primes_hardening})
  target_link_options(primes_build_options INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()

# A static program needs no library on the machine that runs it: static-pie
# where the C library has the start files for it (the compiler finds
# rcrt1.o), plain static, at fixed addresses, elsewhere. Decided here alone,
# from the toolchain; where the start files are, a static-pie link that
# fails fails the build instead of falling back to fixed addresses.
set(primes_position_independent ${PRIMES_HARDEN})
if(PRIMES_LINK_STATIC)
  if(NOT DEFINED PRIMES_STATIC_PIE)
    # Asked as the link will ask: with the flags, sysroot and target that
    # pick the C library (-m32, --sysroot, clang's --target).
    separate_arguments(primes_driver_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
    if(CMAKE_SYSROOT)
      list(APPEND primes_driver_flags "--sysroot=${CMAKE_SYSROOT}")
    endif()
    if(CMAKE_CXX_COMPILER_TARGET AND CMAKE_CXX_COMPILE_OPTIONS_TARGET)
      list(APPEND primes_driver_flags "${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET}")
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${primes_driver_flags} -print-file-name=rcrt1.o
      OUTPUT_VARIABLE primes_start_files OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(primes_static_pie OFF)
    if(IS_ABSOLUTE "${primes_start_files}" AND EXISTS "${primes_start_files}")
      set(primes_static_pie ON)
    endif()
    set(PRIMES_STATIC_PIE ${primes_static_pie} CACHE INTERNAL
      "Static-pie: the C library has its start files (rcrt1.o)")
  endif()
  if(PRIMES_STATIC_PIE)
    target_link_options(primes_build_options INTERFACE -static-pie)
  else()
    target_link_options(primes_build_options INTERFACE -static)
    set(primes_position_independent OFF)
  endif()
endif()
if(primes_position_independent)
  set_property(TARGET primes_build_options PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
  # Lets CMake add -pie to the link, which would undo -static-pie.
  if(NOT PRIMES_LINK_STATIC)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
  endif()
endif()
