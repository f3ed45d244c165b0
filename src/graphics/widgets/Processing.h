#pragma once
// The busy overlay: a full-screen black layer that dims the current view to 70 % while the game
// waits for a remote service, optionally with a turning spinner and a text. It takes every touch.
// At most one exists in a view: it is found by its element name "processing", also while it fades
// out.
#include "graphics/element/RectangleElement.h"
#include "graphics/timeline/TimelineDelegate.h"

class Image;

class Processing : public RectangleElement, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(Processing)

    // Art: quad 0 of this atlas is the spinner, quad 1 marks the centre of the text.
    static constexpr int ART_RESOURCE = 346;
    static constexpr int TEXT_FONT = 353;
    // String 32 of the string table 363.
    static constexpr int TEXT_STRING = (363 << 16) | 32;

    // Adds an overlay to the view on screen and fades it in, unless one is there already.
    static void showProcessing(bool withProgress);
    static bool isActive();
    // Fades the overlay out; it leaves its view at the view's next update.
    static void hideProcessing();
    // The spinner: the spinner quad, turning once every 0.8 s for ever.
    static Image* generateSpiral();

    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    virtual Processing* initWithProgress(bool withProgress);
    void timelineFinished(Timeline* timeline) override;

    bool isModal;
};
