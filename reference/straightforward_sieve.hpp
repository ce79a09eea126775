#pragma once

// The straightforward schedule of the byte-table sieve: each prime crosses
// out all its multiples across the whole table before the next candidate is
// examined. Kept as the oracle for the tests and the baseline for the
// benchmarks; accepts bounds from 0 to kLargestUpperBound.

// Counts in a table of its own, allocated plainly.
int countPrimesStraightforwardly(int upperBound);

// Counts in `marks`, room for upperBound + 1 entries that it fills itself:
// for timing the schedule in a table from wherever the sieve's comes from.
int countPrimesStraightforwardlyIn(unsigned char* marks, int upperBound);
