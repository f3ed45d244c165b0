#pragma once
// The mouse wheel: the window adds its notches, and a screen that scrolls takes them once a frame.
// Main thread only.

namespace platform::wheel {

// Notches turned; positive away from the player, which leads back up a list.
void add(float notches);
// What was turned since the last call, then zero.
float take();

} // namespace platform::wheel
