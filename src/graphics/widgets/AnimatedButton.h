#pragma once
// A button over one element (child 0) that shows both states itself: pressing plays one of the
// element's timelines, releasing another. -1 names no timeline.
#include "graphics/widgets/Button.h"

class AnimatedButton : public Button {
public:
    Y_OBJECT_ALLOC(AnimatedButton)

    static AnimatedButton* createWithElementPressTimelineReleaseTimelineID(BaseElement* element, int press, int release,
                                                                           int id);

    // Puts the element in the first key frames of its press timeline unless it is animating.
    void show() override;
    // Stops the element's timelines and puts it in the press timeline's first key frames.
    void hide() override;
    AnimatedButton* initWithID(int id) override;
    void setState(int s) override;

    virtual void setPressTimelineReleaseTimeline(int press, int release);

    int pressTimeline;
    int releaseTimeline;

private:
    void restPressTimeline(BaseElement* element);
};
