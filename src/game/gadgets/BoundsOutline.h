#pragma once
// The pulsing outline that spikes and axes show while superpowers are on: a child named "bounds"
// holding `count` frames that pulse one after another. Made at the first showing and reused,
// whatever count later showings ask for.
class BaseElement;

// Builds the holder, the size of the owner (at least as tall as two outline corners), with count
// frames `grow` px wider and taller than it; adds it disabled to the owner, then an empty child
// that puts premultiplied blending back. Returns the holder.
BaseElement* createBoundsOutline(BaseElement* owner, int count, float grow);
// Shows the outline (building it when absent) and starts each frame's pulse at its turn.
void playBoundsOutline(BaseElement* owner, int count, float grow);
// Hides the outline and puts its frames back to rest. Nothing when it was never shown.
void stopBoundsOutline(BaseElement* owner);
