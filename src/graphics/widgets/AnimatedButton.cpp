/*
 * Shows the button's state by playing timelines on its single child instead of swapping two
 * children. setState stops the opposite timeline before it starts the one for the new state, while
 * show and hide can put the child into the opening pose of the press timeline. The timelines are
 * addressed by index on child 0 at the moment of use, so the child needs to have them before the
 * first press.
 */
#include "graphics/widgets/AnimatedButton.h"

#include "framework/YArray.h"
#include "graphics/timeline/Timeline.h"

AnimatedButton* AnimatedButton::createWithElementPressTimelineReleaseTimelineID(BaseElement* element, int press,
                                                                                int release, int id)
{
    AnimatedButton* b = allocAndAutorelease();
    b->initWithID(id);
    b->addChild(element);
    b->setPressTimelineReleaseTimeline(press, release);
    return b;
}

AnimatedButton* AnimatedButton::initWithID(int id)
{
    Button::initWithID(id);
    // With these defaults a press plays nothing, while a release plays timeline 0.
    pressTimeline = -1;
    releaseTimeline = 0;
    return this;
}

void AnimatedButton::setPressTimelineReleaseTimeline(int press, int release)
{
    pressTimeline = press;
    releaseTimeline = release;
}

void AnimatedButton::setState(int s)
{
    // Stored before any early return, because the touch handling in Button tests it even when
    // nothing can be animated. Button::setState is not called: it would disable child 0 on a
    // press.
    state = s;
    BaseElement* e = getChild(0);
    if (!e)
        return;
    if (s == 1) {
        if (pressTimeline == -1)
            return;
        if (releaseTimeline != -1 && e->isTimelineAtIndexPlaying(releaseTimeline))
            e->stopTimeline(releaseTimeline);
        e->playTimeline(pressTimeline);
    } else if (s == 0) {
        if (releaseTimeline == -1)
            return;
        if (pressTimeline != -1 && e->isTimelineAtIndexPlaying(pressTimeline))
            e->stopTimeline(pressTimeline);
        e->playTimeline(releaseTimeline);
    }
}

void AnimatedButton::restPressTimeline(BaseElement* e)
{
    // Playing applies the first key frames; stopping at once leaves the element there.
    e->playTimeline(pressTimeline);
    e->stopTimeline(pressTimeline);
}

void AnimatedButton::show()
{
    BaseElement::show();
    BaseElement* e = getChild(0);
    if (!e || pressTimeline == -1)
        return;
    Timeline* first = e->getCurrentTimelinesCount() > 0 ? e->getCurrentTimelines()->objectAtIndex(0) : nullptr;
    if (!first || first->state != TIMELINE_PLAYING)
        restPressTimeline(e);
}

void AnimatedButton::hide()
{
    BaseElement::hide();
    if (BaseElement* e = getChild(0)) {
        // Comes before the rest pose, so that a timeline still running cannot move the child away
        // from it.
        e->stopAllTimelines();
        if (pressTimeline != -1)
            restPressTimeline(e);
    }
    // Assigned directly, since setState(0) would start the release timeline on a button that has
    // just been hidden.
    state = 0;
}
