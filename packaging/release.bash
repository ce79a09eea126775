# Sourced by the CI and release scripts: what they share of the release.
#
#   host               this machine's Debian architecture
#   installed P...     whether every package named is installed
#   version            the version that CMakeLists.txt gives the project
#   release_status     released, or UNRELEASED while the newest changelog
#                      entry is being made
#   SOURCE_DATE_EPOCH  every time stamp of a package or archive: the date of
#                      the newest entry in packaging/changelog, as cpack
#                      takes it too; one already in the environment wins.
#                      An entry dated ahead of now fails.
#
# And the architecture table (cmake/ArchitectureTable.cmake), as one
# associative array for each field, keyed by the Debian architecture, which
# names its preset:
#
#   architectures    every architecture, in the presets' order
#   triplet          the GNU triplet of its compilers and binutils
#   emulator         the qemu-user program that runs it on another machine
#   libraries        multiarch: Debian's packages of it installed beside the
#                    host's, and a Debian package is made; toolchain: the
#                    cross compiler's own, and no package
#   uname_machine    what `uname -m` prints on it, which names its archive
#   readelf_machine  what `readelf -h` prints as its Machine
#   hardening        the hardening claimed beyond Debian's own: each claim's
#                    property and the extended regular expression that the
#                    disassembly of a program with it matches, joined by
#                    0x1D, the claims separated by 0x1E
#
# Needs cmake on the PATH.

release_root=$(dirname "${BASH_SOURCE[0]}")/..
host=$(dpkg --print-architecture)
# The host's own copy where the name has no architecture, or the one
# package of that name for all of them.
installed() {
  local package status
  for package; do
    status=$(dpkg-query -W -f='${Status}' "$package:$host" 2>/dev/null ||
      dpkg-query -W -f='${Status}' "$package" 2>/dev/null) || return 1
    [[ $status == "install ok installed" ]] || return 1
  done
}
version=$(sed -n 's/^project(primes VERSION \([0-9.]*\) .*/\1/p' "$release_root/CMakeLists.txt")
[[ -n $version ]] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
# The newest changelog entry: UNRELEASED while a version is being made,
# the distribution once it is released. Its date must have come: a release
# dated ahead would pass it off as made later than it was.
release_status=$(sed -n '1s/^[^ ]* ([^)]*) \([^;]*\);.*/\1/p' "$release_root/packaging/changelog")
[[ $release_status == UNRELEASED ]] || release_status=released
changelog_epoch=$(date --utc +%s --date \
  "$(sed -n 's/^ -- .*>  //p' "$release_root/packaging/changelog" | head -n 1)")
if ((changelog_epoch > $(date +%s))); then
  echo "packaging/changelog: the newest entry is dated $(date --utc --date "@$changelog_epoch"), ahead of now" >&2
  exit 1
fi
if [[ ! -v SOURCE_DATE_EPOCH ]]; then
  export SOURCE_DATE_EPOCH=$changelog_epoch
fi

architectures=()
declare -A triplet emulator libraries uname_machine readelf_machine hardening
while IFS=$'\x1f' read -r arch fields_triplet fields_emulator fields_libraries fields_uname \
  fields_readelf fields_hardening; do
  architectures+=("$arch")
  triplet[$arch]=$fields_triplet
  emulator[$arch]=$fields_emulator
  libraries[$arch]=$fields_libraries
  uname_machine[$arch]=$fields_uname
  readelf_machine[$arch]=$fields_readelf
  hardening[$arch]=$fields_hardening
done < <(cmake -P "$release_root/packaging/architectures.cmake")
((${#architectures[@]})) || { echo "no architectures read from CMakePresets.json" >&2; exit 1; }
