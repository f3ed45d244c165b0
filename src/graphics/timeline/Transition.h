#pragma once
// Progress through a step of a track, shaped by the step's transition curve.

// elapsed / (max(remaining, 0) + elapsed) through the curve, never above 1. A step with no time
// in it (both 0) counts as complete.
float calculatePercentTime(float elapsed, float remaining, int transition);
