#pragma once
// MenuController: the main menu, root child 2, where a normal launch lands once the start-up
// screen (or the age gate) hands over. It shows the title view with its play, settings and
// cartoons buttons, and runs the menu's duties each time it becomes active, one named call each:
// the daily gift screen, the first-run gift, achievement banners, the cloud offer and merge, and
// the gift checks. Play on a fresh game ends the menu at once so that the root starts the first
// level; the level select, settings and cartoons screens come with later work.
#include <string>

#include "graphics/app/ViewController.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "screens/MenuEntry.h"

class Button;
class Image;

class MenuController : public ViewController, public ButtonDelegate, public MenuEntry {
public:
    Y_OBJECT_ALLOC(MenuController)

    enum { VIEW_TITLE = 0, VIEW_DAILY_GIFT = 1 };
    enum { BUTTON_PLAY = 0, BUTTON_SETTINGS = 1, BUTTON_CARTOONS = 3 };

    // The title view (elements 1 to 5) as view 0.
    MenuController* initWithParent(ViewController* parent) override;
    // The daily gift screen when one is due, else the title view and the menu's duties.
    void activate() override;
    // The menu's music stops with it.
    void deactivate() override;
    // The first frame that draws the title view says its buttons under --trace.
    void update(float dt) override;
    void onButtonPressed(int id) override;
    const char* screenName() override { return "menu"; }

    // MenuEntry. The level select, the cartoons screen and the curtain promo come later: until
    // then the title view stays.
    void showLevelSelect(bool playEnding, bool openLevels) override;
    void showCartoonController() override {}
    // Nothing: the menu sends no event of its own when it shows.
    void logMainMenuShowEvent() override {}
    void recreateBanner() override {}
    // The visible stock counters show the stock again (a gift came in).
    virtual void refreshCounters() {}

    // "achievements", "leaderboards" or "challenge" (--show): opened at the next activation,
    // once, until the screens that have these buttons come.
    static std::string showOnActivation;

    // The level select is built again the next time it shows (progress came from the cloud).
    bool rebuildLevelSelect;

    Image* background;   // not retained
    Image* topImage;     // not retained
    Button* playButton;  // not retained
    Button* settingsButton; // not retained
    Button* cartoonsButton; // not retained

private:
    bool tapsTraced;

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
    // The title view and the menu's duties.
    void activateMainMenu();
    // Play: a fresh game starts its first level at once, any other opens the level select.
    void play();
    void buildTitleView(View* view);
};
