#pragma once
// The level's and the screens' events for the ad system, which lives with the promotion screens
// above the game: its owner sets the sink (tests set one that writes the events down); while none
// is set the events go nowhere. Main thread only.
#include <functional>

// 22: five seconds into a level; 23: a level won. The answer is the ad layer's (true: an ad
// belongs here), false while no sink is set.
bool reportAdEvent(int event);
// Replaces the sink; an empty function removes it.
void setAdEventSink(std::function<void(int)> sink);
// The same, for a sink that answers.
void setAdEventHandler(std::function<bool(int)> handler);
