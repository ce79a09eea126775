# Holds the sieve library's machine code to one of the rules it is built on,
# which no count can see, reading what `objdump -d -r --no-show-raw-insn`
# prints of its objects. No tool holds machine code to rules like these, so
# this program reads the disassembly itself, in POSIX awk (Debian's awk is
# mawk). tests/machine_code_rules.sh runs it on the fixtures that break each
# rule, then on the library; run alone, for example:
#
#   objdump -d -r --no-show-raw-insn build/release/src/liberatosthenes_sieve.a |
#     awk -f tests/machine_code_rules.awk -v rule=byte-marks \
#       -v table=cmake/architectures.txt -v arch=amd64
#
# with TRIPLET-objdump for another architecture. The patterns of single
# instructions (Division, Store, ...) are those of ARCH's stanza in the
# architecture table, whose first lines say what each names. Exit status 0:
# the code keeps the rule, and the last line says what was read; 1: it
# breaks it, each break printed; 2: wrong use; 4: nothing to hold to it (no
# function, or no marks).
#
# What is read: the library's own functions, split-off cold parts (.cold)
# among them, but not the standard library's that it instantiates (std::,
# __gnu_cxx::), which may divide: std::to_string, which writes the numbers
# in the messages of the library's exceptions, does where g++ optimises for
# size or for debugging (-Os, -Og).
#
#   no-division  no division or remainder at run time: no instruction that
#                divides (Division), integer or floating-point, and no
#                relocation that names a function that divides, libgcc's
#                (__udivti3, __aeabi_uldivmod, __divtf3, __gcc_qdiv and the
#                like) or the C library's (div, ldiv, lldiv, imaxdiv; fmod,
#                remainder, remquo and drem of every floating type).
#                Constants folded while compiling are fine.
#   byte-marks   every mark one store of a single byte. Every store
#                (Store) but those through the stack pointer (Stack-Store)
#                is a one-byte store (Mark-Store) in the innermost loops
#                and in the functions that they call, directly or through
#                others; some innermost loop makes one, the marks.
#                Elsewhere no store is two bytes wide (Two-Byte-Store): the
#                library keeps no value of that width, so such a store can
#                only mark two entries at once. Two-Byte-Store does not name
#                every such store: on amd64 and i386, vmovsh, a store of a
#                segment register, and word stores under a mask
#                (vmovdqu16 with {%k1}, vpcompressw) count elsewhere among
#                the stores of other kinds, and a store printed after a
#                prefix word is not read at all (below). Neither g++ 12
#                nor clang 19 makes any of them of the library (by hand,
#                at 689c4ec: Release, RelWithDebInfo and MinSizeRel on
#                amd64, Release on i386). Not checked, and counted:
#                elsewhere, the stores of other kinds (the primes' state,
#                counts, the table's handle: any of them could mark), and
#                everywhere, fills with zeros that the compiler writes
#                inline (Clear-Store, s390x).
#
# A loop is the code from the target of a back edge (a branch within a
# function to an address not after its own) to that branch, where the
# target reaches the branch within that stretch: going on to the next
# instruction but after a Jump or a call of a function that never returns,
# and taking the branches within it. An innermost loop holds no other, in
# its own code or in the library's functions that it calls: a loop that
# calls the marking loops, where the compiler does not inline them, keeps
# the primes' state outside them. A call, or a branch out of the function,
# goes to the library's function that a relocation on it names, or one on
# the instruction before it where it has none (riscv64 loads the address
# first), or else its operand; a call through a register that nothing
# names, to every function of the library whose address the caller takes
# (the compiler may load it before the loop).
#
# What neither rule reads, and so does not check:
#   - the standard library's functions, and those outside the objects read
#     (the C library's, libgcc's): the passing lines count the first, and
#     the calls to either out of the innermost loops and what they call
#     (tests/allocation_test.cpp sees memset, memcpy and memmove);
#   - which memory a store writes;
#   - a loop that only a jump through a register (a switch's table)
#     closes, and the part of a loop laid out beyond its back edge or in a
#     cold part: its stores count as outside the loop;
#   - instructions that write memory but that the target's Store pattern
#     does not name, such as the atomic read-modify-writes that it leaves
#     out (the library has no atomics), and on amd64 and i386 stores of
#     the processor's state (fnstcw, stmxcsr, xsave), stores through an
#     implied address (maskmovdqu), and stores printed with a prefix word
#     before them (such as data16 and xrelease, and on amd64 rex and the
#     segment prefixes cs, ds, es and ss), within the innermost loops too;
#   - division by other means: a reciprocal estimate (-ffast-math), a loop
#     of subtractions.

function usage(message) {
  print "machine_code_rules.awk: " message > "/dev/stderr"
  broken_use = 1
  exit 2
}

# The patterns of ARCH's stanza in TABLE: "Field: value" lines, a pattern
# going on on the lines below it that begin with a space.
function read_table(    line, ours, field, inside, fields, i, status) {
  while ((status = (getline line < table)) > 0) {
    if (line ~ /^Architecture: /) ours = substr(line, 15) == arch
    if (line !~ /^ /) inside = ""
    if (ours && line ~ /^[A-Za-z-]+: /) {
      field = substr(line, 1, index(line, ": ") - 1)
      pattern[field] = substr(line, length(field) + 3)
      inside = field
    } else if (inside != "" && line ~ /^ /) {
      pattern[inside] = pattern[inside] substr(line, 2)
    }
  }
  if (status < 0) usage("cannot read " table)
  close(table)
  fields = split("Division Branch Jump Call Store Stack-Store Mark-Store Two-Byte-Store",
    required, " ")
  for (i = 1; i <= fields; i++) {
    if (pattern[required[i]] == "") usage(table " has no " required[i] " pattern for " arch)
  }
}

function number(hex,    i, value) {
  value = 0
  for (i = 1; i <= length(hex); i++) {
    value = value * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
  }
  return value
}

# The address and the name (less any +0x offset) that an instruction's
# operand ends with, as in "jne 1c0 <name+0x160>", in operand_address and
# operand_name; 0 where it names none.
function operand(text,    found) {
  if (!match(text, /[0-9a-f]+ <[^>]*>$/)) return 0
  found = substr(text, RSTART, RLENGTH)
  operand_address = number(substr(found, 1, index(found, " ") - 1))
  operand_name = substr(found, index(found, "<") + 1)
  sub(/>$/, "", operand_name)
  sub(/\+0x[0-9a-f]+$/, "", operand_name)
  return 1
}

function local_label(symbol) { return symbol ~ /^\.L/ }

# The function of the objects read that a symbol names, that of object
# `object` first (functions local to two objects may share a name); 0 where
# none.
function function_named(symbol, object) {
  if ((object, symbol) in function_in_object) return function_in_object[object, symbol]
  if (symbol in function_anywhere) return function_anywhere[symbol]
  return 0
}

# Whether instruction i of function f leaves it: a call, or a branch to
# another symbol.
function leaves(i, f,    r) {
  if (text[i] ~ pattern["Call"]) return 1
  if (text[i] !~ pattern["Branch"]) return 0
  for (r = 1; r <= relocations[i]; r++) {
    if (relocation[i, r] != "*ABS*" && !local_label(relocation[i, r])) return 1
  }
  return operand(text[i]) && operand_name != name[f] && !local_label(operand_name)
}

# The function of the objects read that instruction i of f goes to, where
# it leaves f; 0 where it goes elsewhere. Sets exit_name to the symbol it
# goes to, "" where none is named.
function exit_target(i, f,    source, r, symbol) {
  exit_name = ""
  source = i
  if (relocations[i] == 0 && i > first[f] && text[i] ~ pattern["Call"]) source = i - 1
  for (r = 1; r <= relocations[source]; r++) {
    symbol = relocation[source, r]
    if (symbol == "*ABS*" || local_label(symbol)) continue
    exit_name = symbol
    return function_named(symbol, object_of[f])
  }
  if (operand(text[i]) && operand_name != name[f] && !local_label(operand_name)) {
    exit_name = operand_name
    return function_named(operand_name, object_of[f])
  }
  return 0
}

function never_returns(i, f) {
  if (text[i] !~ pattern["Call"]) return 0
  exit_target(i, f)
  return exit_name ~ noreturn
}

# Whether instruction `head` of function f reaches instruction `tail`
# within the stretch between them.
function reaches(f, head, tail,    start, end, i, next_i) {
  stamp++
  reached[head] = stamp
  walk[end = 1] = head
  for (start = 1; start <= end; start++) {
    i = walk[start]
    if (i == tail) return 1
    if (i < tail && text[i] !~ pattern["Jump"] && !never_returns(i, f) && reached[i + 1] != stamp) {
      reached[i + 1] = stamp
      walk[++end] = i + 1
    }
    if (text[i] !~ pattern["Branch"] || leaves(i, f) || !operand(text[i])) continue
    if (!((f, operand_address) in instruction_at)) continue
    next_i = instruction_at[f, operand_address]
    if (next_i >= head && next_i <= tail && reached[next_i] != stamp) {
      reached[next_i] = stamp
      walk[++end] = next_i
    }
  }
  return 0
}

# Finds the loops of function f (edge_at, edge_head; has_loop[f]).
function find_loops(f,    i, head) {
  first_edge[f] = edges + 1
  for (i = first[f]; i <= last[f]; i++) {
    if (text[i] !~ pattern["Branch"] || leaves(i, f) || !operand(text[i])) continue
    if (operand_name != name[f] && !local_label(operand_name)) continue
    head = operand_address
    if (head > address[i]) continue
    # A target inside an instruction, which no compiler makes, is taken for a loop.
    if ((f, head) in instruction_at && !reaches(f, instruction_at[f, head], i)) continue
    edge_at[++edges] = i
    edge_head[edges] = head
    has_loop[f] = 1
  }
  last_edge[f] = edges
}

# Whether instructions `from` to `to` of f call one of the library's
# functions that loops, itself or in what it calls.
function calls_a_loop(f, from, to,    i, n) {
  for (i = from; i <= to; i++) {
    if (!leaves(i, f)) continue
    for (n = targets(i, f); n > 0; n--) {
      if (has_loop[target[n]]) return 1
    }
  }
  return 0
}

# Marks the instructions of every innermost loop, one that holds no other
# loop, in its own code or in the library's functions it calls, with the
# loop's number (in_loop).
function find_innermost_loops(    f, e, j, i, inner, changed, from) {
  for (f = 1; f <= functions; f++) {
    if (own[f]) find_loops(f)
  }
  do {
    changed = 0
    for (f = 1; f <= functions; f++) {
      if (own[f] && !has_loop[f] && calls_a_loop(f, first[f], last[f])) has_loop[f] = changed = 1
    }
  } while (changed)
  for (f = 1; f <= functions; f++) {
    if (!own[f]) continue
    for (e = first_edge[f]; e <= last_edge[f]; e++) {
      inner = 1
      for (j = first_edge[f]; j <= last_edge[f]; j++) {
        if (j != e && edge_head[j] > edge_head[e] && address[edge_at[j]] >= edge_head[e] &&
            address[edge_at[j]] < address[edge_at[e]]) inner = 0
      }
      from = first[f]
      if ((f, edge_head[e]) in instruction_at) from = instruction_at[f, edge_head[e]]
      if (!inner || calls_a_loop(f, from, edge_at[e])) continue
      loops++
      loop_function[loops] = f
      loop_head[loops] = edge_head[e]
      loop_end[loops] = edge_at[e]
      for (i = first[f]; i <= edge_at[e]; i++) {
        if (address[i] >= edge_head[e]) in_loop[i] = loops
      }
    }
  }
}

# Holds function g, and what it calls, to one-byte stores.
function hold(g, why) {
  if (g in held_for) return
  held_for[g] = why
  held[++held_functions] = g
}

# The library's functions whose address function f takes, rather than
# calls (taken_count[f], taken[f, n]): what a call through a register may
# reach, where the compiler loaded the address outside the loop.
function find_taken(f,    i, r, g, call_site) {
  taken_count[f] = 0
  for (i = first[f]; i <= last[f]; i++) {
    call_site = text[i] ~ pattern["Call"] || text[i] ~ pattern["Branch"] ||
      (i < last[f] && text[i + 1] ~ pattern["Call"] && relocations[i + 1] == 0)
    for (r = 1; r <= relocations[i] && !call_site; r++) {
      g = function_named(relocation[i, r], object_of[f])
      if (g && own[g] && g != f) taken[f, ++taken_count[f]] = g
    }
  }
}

# The library's functions that instruction i of f, which leaves f, may go
# to, in target[1..n]; n is returned, 0 where it goes to none of them. A
# call through a register, which names nothing, is taken to reach every
# function whose address f takes.
function targets(i, f,    g, n) {
  g = exit_target(i, f)
  if (g && own[g]) {
    target[1] = g
    return 1
  }
  if (exit_name != "") return 0
  if (!(f in taken_count)) find_taken(f)
  for (n = 1; n <= taken_count[f]; n++) target[n] = taken[f, n]
  return taken_count[f]
}

# Follows instruction i of f, in code held to one-byte stores, where it
# leaves f.
function follow(i, f, why,    n) {
  if (!leaves(i, f)) return
  n = targets(i, f)
  if (n == 0) exits_not_read++
  if (n > 0 && exit_name == "") why = why " through a register"
  for (; n > 0; n--) hold(target[n], why)
}

function store(i) { return text[i] ~ pattern["Store"] && text[i] !~ pattern["Stack-Store"] }

function fill(i) { return pattern["Clear-Store"] != "" && text[i] ~ pattern["Clear-Store"] }

function check_byte_marks(    f, i, l, wrong, in_loops, storing_loops, in_held, other, fills) {
  find_innermost_loops()
  for (i = 1; i <= instructions; i++) {
    if (in_loop[i]) follow(i, function_of[i], "called from a loop of " name[function_of[i]])
  }
  for (l = 1; l <= held_functions; l++) {
    f = held[l]
    for (i = first[f]; i <= last[f]; i++) follow(i, f, "called from " name[f])
  }

  for (l = 1; l <= loops; l++) {
    f = loop_function[l]
    wrong = ""
    for (i = first[f]; i <= loop_end[l]; i++) {
      if (in_loop[i] != l || !store(i) || fill(i)) continue
      if (!loop_stores[l]++) storing_loops++
      if (text[i] !~ pattern["Mark-Store"]) wrong = wrong "\n    " hex_address[i] ": " text[i]
    }
    in_loops += loop_stores[l]
    if (wrong != "") {
      failures++
      printf "a loop in %s (%s back to %x) makes stores other than one-byte marks:%s\n", name[f],
        hex_address[loop_end[l]], loop_head[l], wrong
    }
  }
  for (f = 1; f <= functions; f++) {
    if (!own[f]) continue
    wrong = ""
    for (i = first[f]; i <= last[f]; i++) {
      if (!store(i)) continue
      if (fill(i)) fills++
      else if (in_loop[i]) continue
      else if (f in held_for) {
        in_held++
        if (text[i] !~ pattern["Mark-Store"]) wrong = wrong "\n    " hex_address[i] ": " text[i]
      } else if (text[i] ~ pattern["Mark-Store"]) continue
      else if (text[i] !~ pattern["Two-Byte-Store"]) other++
      else {
        failures++
        print "a two-byte store in " name[f] ": " hex_address[i] ": " text[i]
      }
    }
    if (wrong != "") {
      failures++
      print name[f] ", " held_for[f] ", makes stores other than one-byte marks:" wrong
    }
  }
  if (failures) return
  if (storing_loops == 0) {
    print "no innermost loop that stores one byte found"
    nothing_found = 1
    return
  }
  printf "one-byte marks only: %d stores in %d innermost loops, %d in the %d functions they " \
    "call; no two-byte store in %d functions; not checked: %d other stores outside those loops " \
    "and functions, %d fills with zeros; not read: %d standard-library functions, %d calls " \
    "and jumps out of those loops and functions\n", in_loops, storing_loops, in_held,
    held_functions, own_functions, other, fills, functions - own_functions, exits_not_read
}

BEGIN {
  if (rule != "no-division" && rule != "byte-marks") {
    usage("no rule '" rule "': no-division or byte-marks")
  }
  if (table == "" || arch == "") usage("give -v table=cmake/architectures.txt -v arch=ARCH")
  read_table()
  # The functions that divide: libgcc's helpers, named so on every target
  # (and the ARM EABI's __aeabi_ ones), and the C library's.
  divider = "^(__[a-z0-9_]*(div|mod)[a-z0-9_]*|(l|ll|imax)?div|" \
    "(__)?(fmod|remainder|remquo|drem)(f|l|f16|f32|f64|f128|f32x|f64x|ieee128)?(_finite)?)$"
  # Those that throw or go on unwinding (the C++ ABI's), or end the process:
  # the code after a call of one is reached only from elsewhere, such as an
  # exception's cleanup, and would seem to close loops that are none.
  noreturn = "^(_Unwind_Resume|__cxa_(throw|rethrow|end_cleanup|bad_[a-z_]+|" \
    "throw_bad_array_new_length|pure_virtual)|__stack_chk_fail|abort|exit|_Exit|" \
    "_ZSt9terminatev|_ZSt[0-9]+__throw_[a-z_]+.*)$"
}

{ gsub(/\t/, " ") }

/: +file format [^ ]+$/ { objects++; current = 0; next }

# Local labels, which some targets keep in their objects, are not functions.
/^[0-9a-f]+ <\.L[^>]*>:$/ { next }

/^[0-9a-f]+ <[^>]+>:$/ {
  current = ++functions
  name[current] = substr($2, 2, length($2) - 3)
  object_of[current] = objects
  first[current] = instructions + 1
  last[current] = instructions
  own[current] = name[current] !~ /^_Z(N|NK)?(St|9__gnu_cxx)/
  if (own[current]) own_functions++
  function_in_object[objects, name[current]] = current
  if (!(name[current] in function_anywhere)) function_anywhere[name[current]] = current
  next
}

current && /^ *[0-9a-f]+: / {
  line = $0
  sub(/^ *[0-9a-f]+: +/, "", line)
  sub(/ +(# |\/\/ |@ ).*$/, "", line)
  sub(/ +$/, "", line)
  # A relocation names what the instruction before it refers to.
  if (line ~ /^R_/) {
    symbol = line
    sub(/^R_[A-Z0-9_]+ +/, "", symbol)
    sub(/[-+]0x[0-9a-f]+$/, "", symbol)
    if (instructions >= first[current]) {
      relocation[instructions, ++relocations[instructions]] = symbol
    }
    if (rule == "no-division" && own[current] && symbol ~ divider) {
      failures++
      print "a division in " name[current] ": " $1 " " line
    }
    next
  }
  instructions++
  hex_address[instructions] = $1
  sub(/:$/, "", hex_address[instructions])
  address[instructions] = number(hex_address[instructions])
  instruction_at[current, address[instructions]] = instructions
  text[instructions] = line
  relocations[instructions] = 0
  function_of[instructions] = current
  last[current] = instructions
  if (!own[current]) next
  own_instructions++
  if (rule == "no-division" && line ~ pattern["Division"]) {
    failures++
    print "a division in " name[current] ": " hex_address[instructions] ": " line
  }
}

END {
  if (broken_use) exit 2
  if (own_functions == 0) {
    print "no functions found in the disassembly"
    exit 4
  }
  if (rule == "byte-marks") check_byte_marks()
  if (failures) exit 1
  if (nothing_found) exit 4
  if (rule == "no-division") {
    printf "no division or remainder in %d instructions of %d functions; not read: %d " \
      "standard-library functions\n", own_instructions, own_functions, functions - own_functions
  }
}
