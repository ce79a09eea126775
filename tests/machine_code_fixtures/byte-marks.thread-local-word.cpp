// Breaks byte-marks: a marking loop that also stores a word to
// thread-local storage at every step, a store other than a one-byte mark.
// Outside a loop such a store is not checked, but counted; as in
// byte-marks.thread-local-pair, amd64 and i386 name its address by a
// segment and an offset alone (%fs:0x0, %gs:0x0).

// Not local to this file, and volatile, so that every store is kept.
[[gnu::tls_model("local-exec")]] thread_local volatile int fixtureLastMarked;

int fixtureMarksAndStoresThreadLocalWord(unsigned char* marks, int first, int step, int last) {
  // As in the sieve: no copy of the loop for a step of 1.
  if (step < 2) {
    __builtin_unreachable();
  }
  int k = first;
  for (; k <= last; k += step) {
    marks[k] = 1;
    fixtureLastMarked = k;
  }
  return k;
}
