#pragma once
// MenuHostController: root child 2, where a normal launch lands once the start-up screen hands
// over. It holds one plain view until the real main menu comes; meanwhile it runs the menu's
// duties each time it becomes active, one named call each, so that the services hanging on the
// menu (achievement banners, the cloud offer and merge, gift checks) have their place.
#include <string>

#include "graphics/app/ViewController.h"
#include "screens/MenuEntry.h"

class MenuHostController : public ViewController, public MenuEntry {
public:
    Y_OBJECT_ALLOC(MenuHostController)

    enum { VIEW_MENU = 0, VIEW_DAILY_GIFT = 1 };

    MenuHostController* initWithParent(ViewController* parent) override;
    // Shows the view, says `screen menu` under --trace, then onActivate().
    void activate() override;
    const char* screenName() override { return "menu"; }

    // MenuEntry: the level select and the cartoons come with their screens; until then the
    // request is kept, and the menu itself shows.
    void showLevelSelect(bool endScreen, bool openLevels) override;
    void showCartoonController() override;
    void logMainMenuShowEvent() override {}
    void recreateBanner() override {}
    // The last entry asked for: -1 none, 0 cartoons, 2 level select.
    int requestedEntry = -1;
    bool requestedEndScreen = false;
    bool requestedOpenLevels = false;

    // "achievements" or "leaderboards" (--show): opened at the next activation, once, until the
    // settings screen has its buttons.
    static std::string showOnActivation;

    // The level select is built again the next time it shows (progress came from the cloud).
    bool rebuildLevelSelect;

private:
    bool commonLoaded;

protected:
    // The main menu's duties on activation, in their order.
    virtual void onActivate();
    // Banners that waited while the view changed go on.
    void continueAchievementQueue();
    // The offer to switch cloud saving on, then the merge with the cloud applied.
    void updateCloud();
    // On a first run, the offer to restore progress the cloud's metadata announces; the desktop's
    // cloud folder has no metadata, so it never shows here.
    void offerRestore();
    // Pushed gifts and periodic checks.
    void checkForGifts();
    // The two superpowers of a first run, once.
    void giveFirstRunGift();
    // The daily gift screen as view 1 when the configuration says a gift is due; true when shown.
    bool tryToShowDailyRewardScreen();
    // The gift screen has finished: its period is honoured, and the menu comes back.
    void onDailyRewardDone();
    // The menu's own view and its duties.
    void activateMainMenu();
};
