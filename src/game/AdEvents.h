#pragma once
// The level's events for the ad system, which lives with the promotion screens above the game:
// its owner sets the sink (tests set one that writes the events down); while none is set the
// events go nowhere. Main thread only.
#include <functional>

// 22: five seconds into a level; 23: a level won.
void reportAdEvent(int event);
// Replaces the sink; an empty function removes it.
void setAdEventSink(std::function<void(int)> sink);
