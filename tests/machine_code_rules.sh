#!/bin/sh
# Holds the sieve library's machine code to one of the rules it is built on
# (tests/machine_code_rules.awk says what each reads and allows), after the
# fixtures that break the rule: objdump prints the code, and
# machine_code_rules.awk reads it. Each fixture must be rejected: where one
# is not, the rule is not checked on this target, and the test says so
# rather than pass.
#
#   machine_code_rules.sh [--required] [--instrumented] RULE TABLE ARCH OBJDUMP FIXTURES LIBRARY
#
# TABLE is the architecture table (cmake/architectures.txt), whose stanza
# for ARCH gives the patterns; ARCH is empty where the table has none for
# the target. FIXTURES is the fixtures' object files, joined by ";": those
# named RULE.*.cpp.o break RULE, and optimised.cpp.o defines
# primes_code_optimised where the compiler optimised.
#
# The rule is not checked, and the test skips, saying why, where there are
# no patterns, no objdump, no optimisation, or sanitizers (--instrumented)
# (in those two the code is not what users run), or where a fixture is not
# rejected; with --required each of those is a failure. Exit status 77 is a
# skip.
set -eu

required=no instrumented=no
while [ $# -gt 0 ]; do
  case $1 in
    --required) required=yes; shift ;;
    --instrumented) instrumented=yes; shift ;;
    *) break ;;
  esac
done
[ $# -eq 6 ] || {
  echo "usage: $0 [--required] [--instrumented] RULE TABLE ARCH OBJDUMP FIXTURES LIBRARY" >&2
  exit 2
}
rule=$1 table=$2 arch=$3 objdump=$4 fixtures=$5 library=$6
rules=$(dirname "$0")/machine_code_rules.awk
case $rule in
  no-division | byte-marks) ;;
  *) echo "$0: no rule $rule" >&2; exit 2 ;;
esac

not_checked() {
  if [ "$required" = yes ]; then
    echo "FAILED: $rule is not checked on this target, and this build requires it: $*"
    exit 1
  fi
  echo "SKIPPED: $rule is not checked on this target: $*"
  exit 77
}

[ "$instrumented" = no ] ||
  not_checked "the sanitizers add stores and checks of their own; the rules are for the code users run"
[ -n "$arch" ] || not_checked "the architecture table has no machine-code patterns for it"
command -v "$objdump" >/dev/null || not_checked "$objdump is not installed (binutils)"

# One place for each fixture's object: RULE.NAME.cpp.o.
fixture_objects=$(printf '%s\n' "$fixtures" | tr ';' '\n')
optimised=$(printf '%s\n' "$fixture_objects" | grep '/optimised\.cpp\.o$') ||
  { echo "$0: no optimised.cpp.o among the fixtures" >&2; exit 2; }
"$objdump" -t "$optimised" | grep -q ' primes_code_optimised$' ||
  not_checked "the compiler did not optimise; the rules are for the optimised code users run"

# Names as the source writes them, where binutils' c++filt is here.
readable() {
  if command -v c++filt >/dev/null; then c++filt; else cat; fi
}

# Holds the objects given to the rule: machine_code_rules.awk's exit status.
check() {
  "$objdump" -d -r --no-show-raw-insn "$@" |
    awk -f "$rules" -v rule="$rule" -v table="$table" -v arch="$arch"
}

# Each fixture must be rejected for breaking the rule.
rejected=""
while IFS= read -r fixture; do
  [ -n "$fixture" ] || continue
  name=${fixture##*/}
  name=${name%.cpp.o}
  status=0
  output=$(check "$fixture") || status=$?
  [ "$status" -ne 2 ] || exit 2
  [ "$status" -eq 1 ] || not_checked "its fixture $name, which breaks the rule, was not rejected: $(printf '%s\n' "$output" | readable)"
  rejected="$rejected $name"
done <<EOF
$(printf '%s\n' "$fixture_objects" | grep "/$rule\.[^/]*\.cpp\.o$" || true)
EOF
[ -n "$rejected" ] || { echo "$0: no fixture breaks $rule" >&2; exit 2; }
echo "fixtures that break the rule rejected:$rejected"

status=0
output=$(check "$library") || status=$?
[ -z "$output" ] || printf '%s\n' "$output" | readable
case $status in
  0) ;;
  4) echo "FAILED: the rule found nothing to hold the library to"; exit 1 ;;
  *) exit 1 ;;
esac
