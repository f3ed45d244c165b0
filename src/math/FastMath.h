#pragma once
// Table sine and cosine: one turn in 1024 steps, truncated rather than rounded. They stand in for
// the library functions wherever many points are turned each frame.

// Builds the two tables once; later calls change nothing. Static initialisation calls it before
// main, and fmSin/fmCos build the tables themselves if another static initialiser comes first.
void fmInit();

float fmSin(float radians);
float fmCos(float radians);

// The table index of an angle in radians (0 to 1023).
int fmIndex(float radians);
