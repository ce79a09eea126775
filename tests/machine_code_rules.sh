#!/bin/sh
# Reads the sieve library's machine code and holds it to the rules the sieve
# is built on, which no count can see:
#
#   no-division  no division or remainder at run time: no divide
#                instruction, and no call of a division helper, in any of
#                the library's own functions (constants folded while
#                compiling are fine)
#   byte-marks   every mark one store of a single byte: in every innermost
#                loop of the sieve's own code (its object, which holds the
#                crossing-out loops and all they inline) that stores to
#                the heap, every store is a one-byte store, so no mark is
#                made by a wider, vector or masked store; and such loops
#                exist
#
#   machine_code_rules.sh RULE OBJDUMP LIBRARY DIVISION CALL STORE STACK MARK
#
# DIVISION, CALL, STORE, STACK and MARK are the architecture table's
# extended regular expressions for an instruction, as `objdump -d -r` prints
# it less its address, that divides (or a relocation that calls a division
# helper), that calls, that stores, that stores to the stack (which holds no
# mark: the table is on the heap), and that stores one byte. An empty pattern skips
# the rule that needs it, as does an unoptimised build (OBJDUMP is then
# "unoptimised") or one instrumented by the sanitizers ("instrumented"), whose
# code is not what users run; each says why. Exit status 77 is a skip.
set -eu

[ $# -eq 8 ] || { echo "usage: $0 RULE OBJDUMP LIBRARY DIVISION CALL STORE STACK MARK" >&2; exit 2; }
rule=$1 objdump=$2 library=$3 division=$4 call=$5 store=$6 stack=$7 mark=$8

skip() { echo "SKIPPED: $*"; exit 77; }
case $objdump in
  unoptimised) skip "an unoptimised build keeps every variable in memory; the rules are for the optimised code users run" ;;
  instrumented) skip "the sanitizers add stores and checks of their own; the rules are for the code users run" ;;
esac
case $rule in
  no-division) [ -n "$division" ] || skip "the architecture table has no division pattern for this target" ;;
  byte-marks) [ -n "$call" ] && [ -n "$store" ] && [ -n "$stack" ] && [ -n "$mark" ] ||
    skip "the architecture table has no store patterns for this target" ;;
  *) echo "$0: no rule $rule" >&2; exit 2 ;;
esac
command -v "$objdump" >/dev/null || skip "$objdump is not installed (binutils)"

"$objdump" -d -r --no-show-raw-insn "$library" | tr '\t' ' ' | awk -v rule="$rule" \
  -v division="$division" -v call="$call" -v store="$store" -v stack="$stack" -v mark="$mark" '
  # Addresses within one function have no leading zeros: compare them as
  # hexadecimal strings, which every awk can.
  function before(a, b) { return length(a) < length(b) || (length(a) == length(b) && a < b) }

  function check_function(    i, j, target, inner, stores, marks, line) {
    # The split-off cold part of a function holds what is rarely run, such
    # as the message of an exception: no crossing-out loop.
    if (name == "" || rule != "byte-marks" || name ~ /\.cold$/ || !sieve_object) return
    # A back edge is a branch within the function to an address not after
    # its own; the loop runs from that address to the branch.
    edges = 0
    for (i = 1; i <= n; i++) {
      if (text[i] ~ call) continue
      if (match(text[i], /[0-9a-f]+ <[^>]*>$/) == 0) continue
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
      stores = 0; marks = 0; offending = ""
      for (line = 1; line <= edge[i]; line++) {
        if (before(addr[line], head[i]) || text[line] !~ store || text[line] ~ stack) continue
        stores++
        if (text[line] ~ mark) marks++
        else offending = offending "\n    " addr[line] ": " text[line]
      }
      if (stores == 0) continue
      loops++; all_marks += marks
      if (offending != "") {
        failures++
        print "a crossing-out loop in " name " (" head[i] " to " addr[edge[i]] ") stores other than one byte:" offending
      }
    }
  }

  # Each object of the archive; the sieve'"'"'s own makes the marks, the table'"'"'s
  # allocation has none.
  /^[^ ]+\.o: +file format / { check_function(); name = ""; sieve_object = ($1 ~ /^eratosthenes_sieve\./); next }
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
    n++
    addr[n] = $1; sub(/:$/, "", addr[n])
    text[n] = $0
    sub(/^ *[0-9a-f]+: +/, "", text[n]); sub(/  +(# |\/\/ ).*$/, "", text[n]); sub(/ +$/, "", text[n])
    if (rule == "no-division" && text[n] ~ division) {
      failures++
      print "a division in " name ": " addr[n] ": " text[n]
    }
    instructions++
  }
  END {
    check_function()
    if (functions == 0) { print "no functions of the library found in the disassembly"; exit 1 }
    if (rule == "no-division" && failures == 0)
      print "no division or remainder in " instructions " instructions of " functions " functions"
    if (rule == "byte-marks") {
      if (all_marks == 0) { print "no crossing-out loop with one-byte stores found"; exit 1 }
      if (failures == 0)
        print loops " innermost loops store, all of them only single bytes: " all_marks " mark stores"
    }
    exit failures > 0
  }'
