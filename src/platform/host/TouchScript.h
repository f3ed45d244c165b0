#pragma once
// A script of timed touches for runs without a player: one touch event a line,
//   FRAME down|move|up X Y [FINGER]
// or a press of a key (escape is the back key; left and right turn pages),
//   FRAME key escape|left|right
// FRAME counts the program's frames from 0 (the event reaches the game just before that frame),
// X and Y are pixels of the physical screen from its top left corner, FINGER names one finger
// (0 when left out) so that several can be down at once. Fields are separated by blanks or commas;
// "#" starts a comment, blank lines are skipped.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/window/Pointer.h"

namespace platform {

struct ScriptedTouch {
    int frame;
    PointerPhase phase;
    float x;
    float y;
    int finger;
    bool backKey; // a back-key press instead of a touch
    int pageKey;  // -1 or 1: a Left or Right key press instead of a touch
};

// False with a one-line reason naming the line when the text is not a valid script; the
// touches come out in frame order (a frame's events in the order of their lines).
bool parseTouchScript(const std::string& text, std::vector<ScriptedTouch>& touches, std::string& error);
// The same for a file; an unreadable file is an error too.
bool loadTouchScript(const std::string& path, std::vector<ScriptedTouch>& touches, std::string& error);

class TouchScriptPlayer {
public:
    explicit TouchScriptPlayer(std::vector<ScriptedTouch> touches) : touches_(std::move(touches)) {}

    // Hands the listener every event of `frame` (and any of earlier frames not yet played), at
    // pixels divided by `pixelsPerPoint`, the unit the listener takes.
    void play(int frame, PointerListener* listener, float pixelsPerPoint);
    bool finished() const { return next_ >= touches_.size(); }

private:
    std::vector<ScriptedTouch> touches_;
    size_t next_ = 0;
};

} // namespace platform
