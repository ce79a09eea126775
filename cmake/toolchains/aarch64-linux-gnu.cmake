# Cross-builds for arm64 with Debian's cross compiler (g++-aarch64-linux-gnu)
# against the arm64 libraries that multiarch installs beside the host's
# (libgtest-dev:arm64 and the like, found under /usr/lib/aarch64-linux-gnu).
# CTest runs the arm64 programs under the user-mode emulator (qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

find_program(PRIMES_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PRIMES_QEMU_AARCH64}")
