#pragma once
// SuperpowerTip: the one-time hint shown when superpowers are first switched on. A message in
// dark text fades in, stays five seconds and fades out over a cluster of glow spots that grow in
// and fade out with it; when the text's timeline ends the tip hides itself.
//
// One showing: the spots grow from nothing over 0.7 s, the text fades in over 0.5 s, the spots
// fade out between 5.5 and 6.3 s, the text between 5.5 and 6.5 s, then the tip hides.
#include "framework/YArray.h"
#include "framework/YObject.h"
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"

class Image;
class Text;
class YString;

// Where one glow spot is drawn and its full size.
class SingleGlowPart : public YObject {
public:
    Y_OBJECT_ALLOC(SingleGlowPart)
    // Zero-filled and autoreleased.
    static SingleGlowPart* create() { return allocAndAutorelease(); }

    float x;
    float y;
    float scale;
};

// The full size of each of the 13 glow spots, in order.
extern const float GLOW_PART_SIZES[13];

class SuperpowerTip : public BaseElement, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(SuperpowerTip)

    // Builds the hidden tip. A piece whose art or font is not loaded shows nothing.
    SuperpowerTip* init() override;
    void dealloc() override;
    // The glow spots, then the text. The tip has no transform or colour of its own.
    void draw() override;
    // While updateable: the time shown and the text's timeline. The tip's own children and
    // timelines are not run.
    void update(float dt) override;
    // The text's timeline ended: hidden and no longer updated.
    void timelineFinished(Timeline* timeline) override;

    // Shows the message from the start, also while a showing runs.
    void showWithMessage(YString* message);

    Text* tipText;                     // retained
    YArray<SingleGlowPart>* glowParts; // retained
    Image* glowImage;                  // retained; drawn once per spot
    float shownTime;                   // seconds since showWithMessage
};
