#pragma once
// VRLPopup: the base of every popup of the game. A framed box of a given height that scales in
// with a small bounce (timeline 0) and out when closed (timeline 1), dims the whole physical
// screen behind it, and keeps every touch from reaching what lies behind it. Its children get no
// touches while it scales in or out. Subclasses add their texts and buttons, usually with the
// popup as the buttons' delegate; button 0 closes it.
#include "math/ValueTypes.h"
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "graphics/widgets/VRLPopupDelegate.h"

class Image;
class View;

// (0, 0, 0, 0.5): the dimming behind every popup.
extern RGBAColor POPUP_FADE_COLOR;

class VRLPopup : public BaseElement, public TimelineDelegate, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(VRLPopup)

    // The frame's three pieces: quads 2 (top), 1 (middle, tiled) and 0 (bottom) of this atlas.
    static constexpr int FRAME_RESOURCE = 343;
    static constexpr int CLICK_SOUND_A = 359;
    static constexpr int CLICK_SOUND_B = 360;

    void draw() override;
    // Every touch counts as handled while the popup is modal.
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    bool processTouchMove(float x, float y, int touchIndex) override;

    virtual VRLPopup* initWithHeight(float height);
    // Quads are (resource id << 16) | quad index.
    virtual VRLPopup* initWithHeight(float height, int topQuad, int middleQuad, int bottomQuad);
    void timelineFinished(Timeline* timeline) override;
    // Ignored while the popup scales in; otherwise a click sound, and button 0 closes the popup.
    void onButtonPressed(int id) override;
    virtual void showPopupInView(View* view);
    // In the view on screen: the current controller's current view.
    virtual void showPopupInCurrentView();
    // Nothing while already hiding.
    virtual void hidePopup();

    Image* topImage; // also child 0
    bool isModal;
    bool blockTouches;
    VRLPopupDelegate* delegate; // not retained
    bool shownSaid = false; // its buttons were said: its closing is said too
};
