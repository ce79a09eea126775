// Breaks no-division: a quotient left to the C library's div, which no
// compiler expands inline: a call that names it on every target.

#include <cstdlib>

int fixtureLibraryQuotient(int dividend, int divisor) { return std::div(dividend, divisor).quot; }
