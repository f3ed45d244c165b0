#pragma once
// Pieces of the cartoons screen's episode strip: a button that shows whether it is selected, and
// the thumbnail place that spins until its episode's thumbnail is downloaded.
#include "graphics/element/BaseElement.h"
#include "graphics/widgets/AnimatedButton.h"

class Episode;
class Image;

class SelectableAnimatedButton : public AnimatedButton {
public:
    Y_OBJECT_ALLOC(SelectableAnimatedButton)

    // Shows or hides the selection element.
    virtual void onSelectChanged(bool selected);

    BaseElement* selection = nullptr; // not retained: a child of the content
};

class EpisodeDownloadWaiter : public BaseElement {
public:
    Y_OBJECT_ALLOC(EpisodeDownloadWaiter)

    // Autoreleased; size it before the first update.
    static EpisodeDownloadWaiter* create(Episode* episode);

    void update(float dt) override;
    void dealloc() override;

    Episode* episode = nullptr; // retained
    bool done = false;
    Image* spinner = nullptr; // a child
};
