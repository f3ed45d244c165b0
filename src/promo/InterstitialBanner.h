#pragma once
// The house interstitial on screen: the banner's picture over a white full-screen fade, an action
// button and a close button given by the delegate. It scales in, takes touches once it has
// appeared (said, and reported as seen, once it has appeared on the view shown), keeps every
// touch from the screen below, and counts a tap beside both buttons as the action. Main thread
// only.
#include "graphics/element/RectangleElement.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "play/PromoDelegates.h"

class InterstitialBanner : public RectangleElement, public ButtonDelegate, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(InterstitialBanner)

    enum { BUTTON_CLOSE = 0, BUTTON_ACTION = 1 };
    static constexpr float kAppearSeconds = 0.5f;
    static constexpr float kMaxStep = 0.032f;

    InterstitialBanner* initWithBannerAndDelegate(BaseBanner* banner, InterstitialBannerDelegate* delegate);
    void dealloc() override;

    void close();
    void update(float dt) override;
    void show() override;
    void hide() override;
    bool processTouchDown(float x, float y, int touchIndex) override;
    bool processTouchUp(float x, float y, int touchIndex) override;
    void onButtonPressed(int id) override;
    void timelineFinished(Timeline* timeline) override;

    // The picture's scale for a physical screen of height / width = aspect: full width or full height.
    static bool scalesToWidth(double aspect);

    BaseBanner* banner = nullptr;                     // retained
    InterstitialBannerDelegate* delegate = nullptr;   // not retained
    bool closing = false;
    bool removeAtNextUpdate = false;

private:
    void constructElement();
    // Once it has appeared on the view shown: "popup interstitial ..." (again after its view was
    // away), and its first time the delegate's interstitialOpened.
    void sayWhenSeen();

    bool appeared = false;
    bool viewHidden = false; // its view is away: it takes no taps
    bool tapsSaid = false;
    bool reported = false;
};
