#pragma once
// A Shot of what a view shows now, taken from the live element tree on the current GL canvas: the
// frame, each text, button and popup where the tree lays it out, and what the pixels say of them.
// The view is drawn again without a text to see what lies behind it, and without one button or
// text (and without both) to see where two are drawn over each other.
#include <string>

#include "ScreenAudit.h"

class GLCanvas;
class View;

namespace screenaudit {

// The view as it is drawn at this moment (no transition running) on the canvas, which is left
// holding the frame as shown.
Shot captureView(View* view, GLCanvas* canvas, const std::string& name);

} // namespace screenaudit
