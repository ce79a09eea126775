#pragma once

// The straightforward schedule of the byte-table sieve: each prime crosses
// out all its multiples across the whole table before the next candidate is
// examined. Kept as the oracle for the tests and the baseline for the
// benchmarks; accepts bounds from 0 to kLargestUpperBound.
int countPrimesStraightforwardly(int upperBound);
