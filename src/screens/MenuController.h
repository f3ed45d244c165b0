#pragma once
// MenuController: the main menu, root child 2, where a normal launch lands once the start-up
// screen (or the age gate) hands over. It shows the title view with its play, settings and
// cartoons buttons, and runs the menu's duties each time it becomes active, one named call each:
// the daily gift screen, the first-run gift, achievement banners, the cloud offer and merge, and
// the gift checks. Play on a fresh game plays the intro film and ends the menu so that the root
// starts the first level; otherwise it opens the level select (child 2).
#include <string>

#include "framework/media/MovieMgr.h"
#include "graphics/app/ViewController.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "graphics/widgets/VRLPopupDelegate.h"
#include "math/Pcg32.h"
#include "math/ValueTypes.h"
#include "screens/MenuEntry.h"
#include "screens/MenuSideSession.h"

class BaseElement;
class Button;
class FlashAnimation;
class Image;
class LevelSelectController;
class RectangleElement;

class MenuController : public ViewController,
                       public MovieMgrDelegate,
                       public ButtonDelegate,
                       public TimelineDelegate,
                       public VRLPopupDelegate,
                       public MenuEntry {
public:
    Y_OBJECT_ALLOC(MenuController)

    enum { VIEW_TITLE = 0, VIEW_DAILY_GIFT = 1 };
    enum {
        BUTTON_PLAY = 0,
        BUTTON_SETTINGS = 1,
        BUTTON_CARTOONS = 3,
        BUTTON_EXIT = 4,
        BUTTON_STAY = 5,
        BUTTON_WATCH_CARTOONS = 6,
        BUTTON_SIGN_IN = 8,
    };
    enum { CHILD_CARTOONS = 0, CHILD_SETTINGS = 1, CHILD_LEVEL_SELECT = 2 };
    enum { MOVIE_INTRO = 333, MOVIE_OUTRO = 334 };

    // The title view (elements 1 to 5) as view 0.
    MenuController* initWithParent(ViewController* parent) override;
    // The daily gift screen when one is due, else the title view and the menu's duties.
    void activate() override;
    // The menu's music stops with it.
    void deactivate() override;
    // The first frame that draws the title view says its buttons under --trace.
    void update(float dt) override;
    // The title view's entry checks run each time it shows.
    void showView(int id) override;
    // Through a black fade, the achievement banners held meanwhile.
    void activateChild(int id) override;
    void onChildDeactivated(int id) override;
    // The first rule that applies: a popup, the open curtain promo, the interstitial, the restore
    // popups, then the exit confirmation.
    bool backButtonPressed() override;
    void onButtonPressed(int id) override;
    // The logo's idle loop; the end of the fade before a film.
    void timelineFinished(Timeline* timeline) override;
    void popupClosed(VRLPopup* popup) override;
    void moviePlaybackFinished(YString* url) override;
    const char* screenName() override { return "menu"; }

    // MenuEntry.
    void showLevelSelect(bool playEnding, bool openLevels) override;
    // The promotion services' cartoons screen as child 0; nothing without one.
    void showCartoonController() override;
    // Nothing: the menu sends no event of its own when it shows.
    void logMainMenuShowEvent() override {}
    // The curtain promo of the main menu, from the promotion services, as view 0's last element.
    void recreateBanner() override;

    // "lk:app:<digits>" opens the store page, "lk:cartoons" the cartoons screen.
    virtual void openInternalLink(YString* link);
    void recreateLevelSelect();
    void updateSocialGaming();
    void scorerSignedIn();
    void scorerSignedOut();
    // A movie over the screen: fadeColour covers the screen (in 0.3 s when animate), the movie
    // plays, and 1.5 s into it the cover takes endColour.
    void playWithFadeView(int movie, bool animate, RGBAColor fadeColour, RGBAColor endColour);
    void showExitConfirmPopup();
    void tryShowInterstitial();
    void tryToShowNewCartoonPopup();
    void showNewCartoonPopup();
    // The episode count of the feed is stored; true while the new-cartoon popup waits to show.
    static bool shouldShowNewCartoonPopup();
    static bool shouldShowNewCartoonPopup(int episodes);

    // House interstitial reports ("ADS_AD_SHOWN", "ADS_AD_PRESSED") and its buttons' sounds.
    void interstitialOpened(int bannerId);
    void interstitialClosed();
    void interstitialActionPressed(int bannerId, YString* url);
    void interstitialCancelPressed();
    // The visible stock counters show the stock again (a gift came in).
    virtual void refreshCounters() {}

    // The run's state of the menu side: the root's, or this screen's own without a root.
    MenuSideSession& session();

    // The level select is built again the next time it shows (settings closed, a gift or restore
    // popup, progress from the cloud).
    bool rebuildLevelSelect;

    LevelSelectController* levelSelect; // also child 2
    RectangleElement* fadeView;         // not retained; the cover around a movie
    Button* signInButton;               // not retained; only where sign-in is needed
    Button* signedInButton;             // not retained
    BaseElement* rays;                  // not retained
    FlashAnimation* logo;               // not retained
    BaseElement* banner;                // not retained; the curtain promo, or null
    // The logo's pauses between its animations.
    Pcg32 logoDraw{27};

    Image* background;   // not retained
    Image* topImage;     // not retained
    Button* playButton;  // not retained
    Button* settingsButton; // not retained
    Button* cartoonsButton; // not retained

private:
    static constexpr int NO_FILM = -1;
    // The film waiting for the cover's fade, NO_FILM for none, and the cover's colour 1.5 s into it.
    int filmAfterFade = NO_FILM;
    RGBAColor filmEndColour{0, 0, 0, 0};
    bool tapsTraced;
    MenuSideSession ownSession;

protected:
    void dealloc() override;
    // A new settings screen for child 1, retained; null leaves the settings button silent (tests).
    virtual ViewController* createSettings();
    void showSettings();
    // The level select closed: back to the title, or the chosen level (the intro before 1-1).
    void levelSelectEnded();
    // The first run's two superpowers, and the restore offer when the cloud holds progress.
    void firstRun();
    void reportInterstitial(const char* name, int bannerId);
    void buildRaysAndLogo(View* view);
    void buildSignInButtons(View* view);
    // The main menu's duties on activation, in their order.
    virtual void onActivate();
    // Banners that waited while the view changed go on.
    void continueAchievementQueue();
    // The offer to switch cloud saving on, then the merge with the cloud applied.
    void updateCloud();
    // Pushed gifts and periodic checks.
    void checkForGifts();
    // The daily gift screen as view 1 when the configuration says a gift is due; true when shown.
    bool tryToShowDailyRewardScreen();
    // The gift screen has finished: its period is honoured, and the menu comes back.
    void onDailyRewardDone();
    // The title view and the menu's duties.
    void activateMainMenu();
    // Play: a fresh game starts its first level at once, any other opens the level select.
    void play();
    // The cover is in place: the film waiting for it plays.
    void playFilmOverCover();
    void buildTitleView(View* view);
};
