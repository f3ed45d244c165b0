/*
 * Takes the canvas's touches while a film wants them and sorts them finger by finger. show puts
 * the overlay in front of the current delegate, kept in behind_; touchesBegan marks each new
 * finger in ownSlots_, and pass uses those marks to split later calls between the overlay and the
 * delegate behind. stepAside undoes it all, at once from hide if no marked finger is down, else
 * from pass when the last one lifts.
 */
#include "graphics/movie/MovieTouchOverlay.h"

#include "framework/YSet.h"
#include "framework/media/MoviePlayer.h"
#include "graphics/GLCanvas.h"

namespace {

unsigned slotBit(const YUITouch* touch)
{
    // Slot 3 gives 8. A slot outside 0..31 gives 0 and is never marked, so its later moves and its
    // end go to the delegate behind.
    return touch->index >= 0 && touch->index < 32 ? 1u << touch->index : 0u;
}

} // namespace

MovieTouchOverlay::~MovieTouchOverlay()
{
    stepAside();
}

void MovieTouchOverlay::show(MoviePlayerListener* listener)
{
    listener_ = listener;
    // When already in front only the listener changes: taking the delegate again would store the
    // overlay as its own behind_, and calls passed on would never return.
    if (!inFront_) {
        behind_ = canvas_->touchDelegate;
        canvas_->setTouchDelegate(this);
        inFront_ = true;
    }
}

void MovieTouchOverlay::hide()
{
    listener_ = nullptr;
    // With a finger still marked, the overlay stays in front without a listener, and pass steps
    // aside later.
    if (ownSlots_ == 0)
        stepAside();
}

void MovieTouchOverlay::stepAside()
{
    // Someone else may have taken the canvas's touches meanwhile; theirs they stay.
    if (inFront_ && canvas_->touchDelegate == this)
        canvas_->setTouchDelegate(behind_);
    inFront_ = false;
    behind_ = nullptr;
    ownSlots_ = 0;
}

bool MovieTouchOverlay::touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    // Taken down but waiting for its last finger: new fingers already belong to the game.
    if (!listener_)
        return behind_ ? behind_->touchesBeganwithEvent(touches, event) : false;
    bool any = false;
    for (int i = 0; i < touches->objects->count(); ++i) {
        if (YUITouch* touch = touches->objects->objectAtIndex(i)) {
            // Marked before the report: if the listener calls hide() from it, the marks keep the
            // overlay in front until these fingers lift.
            ownSlots_ |= slotBit(touch);
            any = true;
        }
    }
    // The listener may end the film and take the overlay down from here.
    if (any)
        listener_->movieOverlayTouched();
    return true;
}

bool MovieTouchOverlay::touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return pass(Phase::Moved, touches, event);
}

bool MovieTouchOverlay::touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return pass(Phase::Ended, touches, event);
}

bool MovieTouchOverlay::touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return pass(Phase::Cancelled, touches, event);
}

bool MovieTouchOverlay::pass(Phase phase, YSet<YUITouch>* touches, YUIEvent* event)
{
    // Copied because stepAside below clears behind_ while this call may still have touches to hand
    // on.
    TouchDelegate* behind = behind_;
    YSet<YUITouch>* others = YSet<YUITouch>::alloc()->init();
    bool anyOwn = false;
    for (int i = 0; i < touches->objects->count(); ++i) {
        YUITouch* touch = touches->objects->objectAtIndex(i);
        if (!touch)
            continue;
        const unsigned bit = slotBit(touch);
        if (bit && (ownSlots_ & bit)) {
            anyOwn = true;
            // Lifting frees the slot for the next finger: marks 101 become 001 when slot 2 ends.
            if (phase != Phase::Moved)
                ownSlots_ &= ~bit;
        } else {
            others->objects->addObject(touch);
        }
    }
    // Done before handing on, so that a delegate behind which sets a new one in its handler is not
    // overruled afterwards.
    if (!listener_ && ownSlots_ == 0)
        stepAside();

    bool handled = anyOwn;
    // A call that carried only the overlay's fingers is not passed on; an empty one is, as the
    // canvas passes every call.
    if (behind && (others->count() > 0 || !anyOwn)) {
        // If nothing was held back the caller's own set goes on; of three touches with one marked,
        // a new set of two does.
        YSet<YUITouch>* handedOn = others->count() == touches->count() ? touches : others;
        switch (phase) {
        case Phase::Moved:
            // The call stands left of the ||, so it is made even when handled is already true.
            handled = behind->touchesMovedwithEvent(handedOn, event) || handled;
            break;
        case Phase::Ended:
            handled = behind->touchesEndedwithEvent(handedOn, event) || handled;
            break;
        case Phase::Cancelled:
            handled = behind->touchesCancelledwithEvent(handedOn, event) || handled;
            break;
        }
    }
    others->release();
    return handled;
}

bool MovieTouchOverlay::backButtonPressed()
{
    // behind_ is null if the canvas had no delegate, and once the overlay has stepped aside.
    return behind_ ? behind_->backButtonPressed() : false;
}

bool MovieTouchOverlay::pageKeyPressed(int direction)
{
    return behind_ ? behind_->pageKeyPressed(direction) : false;
}

bool MovieTouchOverlay::menuButtonPressed()
{
    return behind_ ? behind_->menuButtonPressed() : false;
}
