// Tells the machine-code checks whether the compiler optimised, with the
// flags it gave the library: their rules are for the optimised code users
// run.

#ifdef __OPTIMIZE__
extern "C" const char primes_code_optimised = 1;
#endif
