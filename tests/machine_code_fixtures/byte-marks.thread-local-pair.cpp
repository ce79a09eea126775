// Breaks byte-marks: two entries of a table in thread-local storage marked
// by one two-byte store from a register, outside any loop. Where the
// variable is reached from the thread pointer itself, as in a program
// built without -fPIC, amd64 and i386 name the address by a segment and an
// offset alone (%fs:0x0, %gs:0x0), without a register in parentheses.

#include <cstdint>

using Pair [[gnu::may_alias]] = std::uint16_t;

// Not local to this file, so that the store is kept.
[[gnu::tls_model("local-exec")]] thread_local Pair fixtureThreadMarks;

void fixtureMarksPairInThreadLocal(Pair pair) { fixtureThreadMarks = pair; }
