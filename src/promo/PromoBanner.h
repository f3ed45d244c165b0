#pragma once
// The pull-down curtain at the top of the main menu and of the pause menu: closed, only a rope
// with a handle shows; pulled (or its toggle tapped) it slides down over the screen with the
// current house banner, arrows to flip through the others and a dimmer below it. The view over
// the curtain banner system of its location, which decides the banner.
//
// The next banner's picture is read and decoded on a worker task: the main
// thread picks the banner and hands the task a snapshot of it, and adopts the decoded picture in
// update. The promo waits for the task before it goes, the program's end for every task. Main
// thread otherwise.
#include <atomic>
#include <memory>
#include <string>

#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "graphics/widgets/Processing.h"
#include "play/PromoDelegates.h"
#include "promo/CurtainBannerSystem.h"

class Bungee;
class Button;
class ConstraintedPoint;
class Image;
class Texture2D;
class BungeeDrawer;

// The dimmer under the open curtain: a tap below the open curtain closes it.
class BProcessing : public Processing {
public:
    Y_OBJECT_ALLOC(BProcessing)
    bool processTouchDown(float x, float y, int touchIndex) override;
};

class PromoBanner : public BaseElement,
                    public ButtonDelegate,
                    public TimelineDelegate,
                    public CurtainBannerSystemDelegate {
public:
    Y_OBJECT_ALLOC(PromoBanner)

    static constexpr float kClosedY = -535.0f;

    // The promo over the curtain system of the location (from the feed manager), or null when
    // there is none there.
    PromoBanner* initWithLocation(BannerSystemLocation location);
    PromoBanner* initWithSystem(CurtainBannerSystem* system, BannerSystemLocation location);
    void dealloc() override;

    void showBanner();
    bool togglePromo();
    static bool canBeForceShownOnPauseScreen();
    bool isClosed() const { return closed; }
    // Whatever holds the curtain came or went: "popup curtain ..." when it is down, shown and not
    // under the house interstitial, "popup curtain closed" when that was said and it no longer is.
    void traceShown(bool shown);

    void onButtonPressed(int id) override;
    void timelineFinished(Timeline* timeline) override;
    void bannerSystemUpdated(bool canChange) override;
    void update(float dt) override;

    // The curtain's y, and whether a banner is being built.
    BaseElement* getContainer() const { return container; }
    BungeeDrawer* getDrawer() const { return drawer; }
    Image* getHandle() const { return handle; }
    BaseElement* getHintHolder() const { return hintHolder; }
    bool isSkipping() const { return skipping.load(); }
    // Waits for a build under way to end (tests, and the promo's end).
    void joinSkipTask();
    // The id of the banner on the curtain now: -1 for the default art.
    int shownBannerId() const { return shownId; }

    PromoBannerDelegate* delegate = nullptr; // not retained
    // The player closed the curtain at the pause menu: later pause curtains stay closed.
    static bool userClosedBanner;

private:
    struct SkipJob;

    BaseElement* createMainBanner();
    BaseElement* createBanner(bool allowForced);
    BaseElement* bannerElement(BaseBanner* banner, Texture2D* picture);
    void openMainPromo();
    void closeMainPromo();
    void startSkipTask();
    void logShowEvent(bool forced);
    void logPressEvent();
    void report(const char* name);
    const char* locationName() const;
    void traceOpen(bool forcedOpen);

    CurtainBannerSystem* system = nullptr; // not retained: the feed manager keeps it
    BannerSystemLocation location = BANNER_LOCATION_MAIN_MENU;
    BProcessing* dimmer = nullptr;
    BaseElement* hintHolder = nullptr;
    Bungee* rope = nullptr;
    ConstraintedPoint* tailPoint = nullptr;
    ConstraintedPoint* headPoint = nullptr;
    Image* handle = nullptr;
    BaseElement* container = nullptr;
    BungeeDrawer* drawer = nullptr;
    bool closed = true;
    bool tapsTraced = false; // its "popup curtain" line said, its "closed" not yet
    bool hidden = false;     // what holds it is not shown
    bool down = false;       // open and its opening finished
    bool delayedHint = false;
    Button* toggleButton = nullptr; // opens and raises the curtain
    Button* nextButton = nullptr;
    Button* prevButton = nullptr;
    bool forced = false;
    int shownId = -1;
    int currentId = -1; // the banner the reports name
    float curtainWidth = 640.0f;
    // Scales the curtain's box with the screen. Owned here, not by the screen manager, whose
    // tables may be emptied (tests, the end of the program) before the box goes.
    std::unique_ptr<ScreenSizeMgr::Listener> boxListener;

    std::atomic<bool> skipping{false};
    std::shared_ptr<SkipJob> job;
    static void* runSkipJob(void* arg);
};
