#pragma once

// Moves *value toward target by speed × delta without passing it. Returns true exactly on the
// call that arrives; false, changing nothing, when *value is already there.
bool moveVariableToTarget(float* value, float target, float speed, float delta);
