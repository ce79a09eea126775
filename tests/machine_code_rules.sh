#!/bin/sh
# Reads the sieve library's machine code and holds it to the rules the sieve
# is built on, which no count can see. objdump prints the code; no tool
# holds code to rules like these, so awk reads what it prints.
#
#   no-division  no division or remainder at run time: no divide
#                instruction, and no call of a division helper of the
#                compiler's runtime library (libgcc's __udivti3,
#                __aeabi_uldivmod and the like), in any of the library's own
#                functions (constants folded while compiling are fine)
#   byte-marks   every mark one store of a single byte: in every innermost
#                loop of the library's own code that stores to memory other
#                than the stack and calls nothing, every store is a one-byte
#                store, so no mark is made by a wider, vector or masked
#                store; and such loops exist. A loop that calls a function
#                makes no marks of its own (the callee's loops are held to
#                the rule where they are the library's; library calls that
#                write the table are counted by allocation_test), and code
#                the compiler split off as cold (.cold) is not read.
#
# The standard library's functions that the library instantiates are not
# read. Before the library, each fixture that breaks the rule is read the
# same way, and must be rejected: where one is not, the rule is not checked
# on this target, and the test says so rather than pass.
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
# The value of field $1 in ARCH's stanza of the table, with the lines that
# continue it.
pattern() {
  awk -v arch="$arch" -v field="$1: " '
    /^Architecture: / { ours = substr($0, 15) == arch }
    !/^ / { inside = 0 }
    ours && index($0, field) == 1 { value = substr($0, length(field) + 1); inside = 1 }
    inside && /^ / { value = value substr($0, 2) }
    END { print value }' "$table"
}
division=$(pattern Division) branch=$(pattern Branch) call=$(pattern Call) store=$(pattern Store)
stack=$(pattern Stack-Store) mark=$(pattern Mark-Store) clear=$(pattern Clear-Store)
command -v "$objdump" >/dev/null || not_checked "$objdump is not installed (binutils)"

# One place for each fixture's object: RULE.NAME.cpp.o.
fixture_objects=$(printf '%s\n' "$fixtures" | tr ';' '\n')
optimised=$(printf '%s\n' "$fixture_objects" | grep '/optimised\.cpp\.o$') ||
  { echo "$0: no optimised.cpp.o among the fixtures" >&2; exit 2; }
"$objdump" -t "$optimised" | grep -q ' primes_code_optimised$' ||
  not_checked "the compiler did not optimise; the rules are for the optimised code users run"

# Holds the objects given to the rule. Exit status 0: kept; 1: broken;
# 4: nothing to hold to it (no functions, or no loop that marks).
check() {
  "$objdump" -d -r --no-show-raw-insn "$@" | tr '\t' ' ' | awk -v rule="$rule" \
    -v division="$division" -v branch="$branch" -v call="$call" -v store="$store" \
    -v stack="$stack" -v mark="$mark" -v clear="$clear" '
  BEGIN {
    # libgcc names its division helpers so on every target, and the ARM EABI
    # its own __aeabi_ ones: a relocation that names one calls it.
    helper = "^R_[A-Z0-9_]+ +__(aeabi_)?[a-z]*(div|mod)[a-z0-9]*([-+]0x[0-9a-f]+)?$"
  }
  # Addresses within one function have no leading zeros: compare them as
  # hexadecimal strings, which every awk can.
  function before(a, b) { return length(a) < length(b) || (length(a) == length(b) && a < b) }

  function check_function(    i, j, target, inner, stores, marks, calls, line, offending) {
    # The split-off cold part of a function holds what is rarely run, such
    # as the message of an exception: no crossing-out loop.
    if (name == "" || rule != "byte-marks" || name ~ /\.cold$/) return
    # A back edge is a branch within the function to an address not after
    # its own; the loop runs from that address to the branch.
    edges = 0
    for (i = 1; i <= n; i++) {
      if (text[i] !~ branch || match(text[i], /[0-9a-f]+ <[^>]*>$/) == 0) continue
      target = substr(text[i], RSTART)
      sub(/ .*/, "", target)
      if (text[i] !~ "<(" name_pattern ")(\\+0x[0-9a-f]+)?>$" && text[i] !~ /<\.L[^>]*>$/) continue
      if (before(addr[i], target)) continue
      edges++; edge[edges] = i; head[edges] = target
    }
    for (i = 1; i <= edges; i++) {
      inner = 1
      for (j = 1; j <= edges; j++) {
        if (j != i && !before(addr[edge[j]], head[i]) && before(addr[edge[j]], addr[edge[i]]) &&
            before(head[i], head[j])) inner = 0
      }
      if (!inner) continue
      stores = 0; marks = 0; calls = 0; offending = ""
      for (line = 1; line <= edge[i]; line++) {
        if (before(addr[line], head[i])) continue
        if (text[line] ~ call) calls++
        if (text[line] !~ store || text[line] ~ stack || (clear != "" && text[line] ~ clear)) continue
        stores++
        if (text[line] ~ mark) marks++
        else offending = offending "\n    " addr[line] ": " text[line]
      }
      if (stores == 0 || calls > 0) continue
      loops++; all_marks += marks
      if (offending != "") {
        failures++
        print "a loop in " name " (" head[i] " to " addr[edge[i]] ") stores other than one byte:" offending
      }
    }
  }

  /^[^ ]+\.o: +file format / { check_function(); name = ""; next }
  # Local labels, which some targets keep in their objects, are not functions.
  /^[0-9a-f]+ <\.L[^>]*>:$/ { next }
  /^[0-9a-f]+ <[^>]+>:$/ {
    check_function()
    name = $2; sub(/^</, "", name); sub(/>:$/, "", name)
    n = 0
    # The library'"'"'s own functions, not the standard library'"'"'s templates
    # that it instantiates.
    if (name ~ /^_Z(N|NK)?(St|9__gnu_cxx)/) { name = ""; next }
    functions++
    name_pattern = name; gsub(/[.$]/, "\\\\&", name_pattern)
    next
  }
  name != "" && /^ *[0-9a-f]+: / {
    line = $0
    sub(/^ *[0-9a-f]+: +/, "", line); sub(/ +(# |\/\/ |@ ).*$/, "", line); sub(/ +$/, "", line)
    if (rule == "no-division" && (line ~ helper || (line !~ /^R_/ && line ~ division))) {
      failures++
      print "a division in " name ": " $1 " " line
    }
    # Relocations name what an instruction refers to; they are no instructions.
    if (line ~ /^R_/) next
    n++
    addr[n] = $1; sub(/:$/, "", addr[n])
    text[n] = line
    instructions++
  }
  END {
    check_function()
    if (functions == 0) { print "no functions found in the disassembly"; exit 4 }
    if (failures > 0) exit 1
    if (rule == "no-division")
      print "no division or remainder in " instructions " instructions of " functions " functions"
    if (rule == "byte-marks") {
      if (all_marks == 0) { print "no loop with one-byte stores found"; exit 4 }
      print loops " innermost loops store, all of them only single bytes: " all_marks " mark stores"
    }
  }'
}

# Each fixture must be rejected for breaking the rule.
rejected=""
while IFS= read -r fixture; do
  [ -n "$fixture" ] || continue
  name=${fixture##*/}
  name=${name%.cpp.o}
  status=0
  output=$(check "$fixture") || status=$?
  [ "$status" -eq 1 ] || not_checked "its fixture $name, which breaks the rule, was not rejected: $output"
  rejected="$rejected $name"
done <<EOF
$(printf '%s\n' "$fixture_objects" | grep "/$rule\.[^/]*\.cpp\.o$" || true)
EOF
[ -n "$rejected" ] || { echo "$0: no fixture breaks $rule" >&2; exit 2; }
echo "fixtures that break the rule rejected:$rejected"

status=0
check "$library" || status=$?
case $status in
  0) ;;
  4) echo "FAILED: the rule found nothing to hold the library to"; exit 1 ;;
  *) exit 1 ;;
esac
