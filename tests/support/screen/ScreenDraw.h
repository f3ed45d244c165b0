#pragma once
// A screen's view drawn into a headless canvas as the frame loop draws it. Its own small library:
// the tests that link it link the graphics library too.
#include <cstdint>
#include <vector>

class View;

namespace testsupport {

class HeadlessCanvas;

// One frame of the view into this canvas, whatever frame buffer, projection and colour an earlier
// test left: on black, blended as the game blends; the pixels read back.
std::vector<uint8_t> draw(HeadlessCanvas& canvas, View* view);

} // namespace testsupport
