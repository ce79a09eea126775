#pragma once

// Sieves that write their table by library calls, as countPrimesUpTo must
// not: see library_call_fixtures.cpp.

int fixtureFillsTwice(int upperBound);
int fixtureCopiesAPattern(int upperBound);
int fixtureMovesAPattern(int upperBound);
