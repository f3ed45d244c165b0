#pragma once
// The transparent control over the whole window while a film plays: it stands in front of the
// canvas's touch delegate, reports every finger that comes down to the film's listener and keeps
// those fingers to itself until they lift, as a view keeps the touches that began on it. Fingers
// that were already down before it came up stay the game's.
//
// Taken down while one of its fingers is still on the glass, it stays in front only for that
// finger and passes everything else on; it steps aside when the finger lifts.
#include "framework/Touch.h"

class GLCanvas;
class MoviePlayerListener;

class MovieTouchOverlay : public TouchDelegate {
public:
    // The canvas is not retained: the owner keeps it alive.
    explicit MovieTouchOverlay(GLCanvas* canvas) : canvas_(canvas) {}
    ~MovieTouchOverlay() override;
    MovieTouchOverlay(const MovieTouchOverlay&) = delete;
    MovieTouchOverlay& operator=(const MovieTouchOverlay&) = delete;

    void show(MoviePlayerListener* listener);
    void hide();
    bool isShown() const { return listener_ != nullptr; }

    bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    // Keys are not touches: they go to the delegate behind.
    bool backButtonPressed() override;
    bool menuButtonPressed() override;
    bool pageKeyPressed(int direction) override;

private:
    enum class Phase { Moved, Ended, Cancelled };

    // Keeps the touches of its own fingers and hands the others to the delegate behind.
    bool pass(Phase phase, YSet<YUITouch>* touches, YUIEvent* event);
    void stepAside();

    GLCanvas* canvas_;
    MoviePlayerListener* listener_ = nullptr;
    TouchDelegate* behind_ = nullptr;
    bool inFront_ = false;
    // Bit i: the finger of canvas slot i came down on the overlay.
    unsigned ownSlots_ = 0;
};
