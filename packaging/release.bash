# Sourced by the CI and release scripts: what they share of the release.
#
#   host, installed P...   this machine's Debian architecture; whether every
#                          package named is installed
#   version, release_status   the newest entry of packaging/changelog, and
#                          released, or UNRELEASED while it is being made
#   SOURCE_DATE_EPOCH      every time stamp of the set: that entry's date,
#                          as cpack takes it too; one already set wins
#   architectures          those of cmake/architectures.txt, in order, and
#                          an associative array per field, keyed by them:
#                          triplet, emulator, uname_machine, readelf_machine,
#                          package (yes unless no), hardening, hardening_code
#   cross_compiler A, cross_binutils A, gxx_for A, static_archive A
#                          A's Debian toolchain packages, its g++ here, and
#                          the name of its static archive and of its top
#
# Needs dpkg-dev (dpkg-parsechangelog). The table is read with bash alone:
# dctrl-tools' grep-dctrl would be one more package wherever a script runs.

release_root=$(dirname "$(dirname "${BASH_SOURCE[0]}")")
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

changelog() { dpkg-parsechangelog -l "$release_root/packaging/changelog" -S "$1"; }
version=$(changelog Version)
release_status=$(changelog Distribution)
[[ $release_status == UNRELEASED ]] || release_status=released
# Its date, and a SOURCE_DATE_EPOCH given instead, must have come: a release
# dated ahead would pass it off as made later than it was (and a time in
# milliseconds is one typo away).
now=$(date +%s)
changelog_epoch=$(changelog Timestamp)
if ((changelog_epoch > now)); then
  echo "packaging/changelog: the newest entry is dated $(date --utc --date "@$changelog_epoch"), ahead of now" >&2
  exit 1
fi
if [[ ! -v SOURCE_DATE_EPOCH ]]; then
  export SOURCE_DATE_EPOCH=$changelog_epoch
elif [[ ! $SOURCE_DATE_EPOCH =~ ^[0-9]{1,11}$ ]] || ((10#$SOURCE_DATE_EPOCH > now)); then
  echo "SOURCE_DATE_EPOCH is $SOURCE_DATE_EPOCH: not a time that has come, in seconds since 1970 (now $now)" >&2
  exit 1
fi

architectures=()
declare -A triplet emulator uname_machine readelf_machine package hardening hardening_code
while IFS= read -r line; do
  value=${line#*: }
  case $line in
    'Architecture: '*) arch=$value; architectures+=("$arch"); package[$arch]=yes hardening[$arch]= ;;
    'Triplet: '*) triplet[$arch]=$value ;;
    'Emulator: '*) emulator[$arch]=$value ;;
    'Uname: '*) uname_machine[$arch]=$value ;;
    'Readelf-Machine: '*) readelf_machine[$arch]=$value ;;
    'Package: '*) package[$arch]=$value ;;
    'Hardening: '*) hardening[$arch]=$value ;;
    'Hardening-Code: '*) hardening_code[$arch]=$value ;;
  esac
done <"$release_root/cmake/architectures.txt"
unset arch line value now
((${#architectures[@]})) || { echo "no architectures in cmake/architectures.txt" >&2; exit 1; }

# Debian names its cross compilers and binutils after the triplet, x86_64
# written x86-64.
cross_compiler() { echo "g++-${triplet[$1]//_/-}"; }
cross_binutils() { echo "binutils-${triplet[$1]//_/-}"; }
gxx_for() { if [[ $1 == "$host" ]]; then echo g++; else echo "${triplet[$1]}-g++"; fi; }
static_archive() { echo "primes-$version-linux-${uname_machine[$1]}"; }
