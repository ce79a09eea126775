// Breaks no-division: a quotient of doubles, a floating-point divide
// instruction on every target (divsd, fdiv, vdiv.f64, ddbr, fdiv.d, and on
// i386 the x87's fdiv).

double fixtureFloatingQuotient(double dividend, double divisor) { return dividend / divisor; }
