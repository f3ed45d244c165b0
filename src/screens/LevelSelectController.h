#pragma once
// LevelSelectController: the level select, child 2 of the main menu. View 0 is the row of box
// pages (page = pack + 1; page 0 the sponsorship or more-games page, then the twelve packs, the
// snowflake hunt page while it is shown and the coming-soon page); view 1 is one pack's grid of
// level tiles. The menu opens it, and when it deactivates reads getPack()/getLevel(): -1 in
// either means the player left without choosing a level. Main thread only.
//
//   LevelSelectController.cpp  creation, activation, views, frame update, back key, timelines
//   LevelSelectBoxView.cpp     view 0: pages, pack elements, backdrop, bullets, arrows, counters
//   LevelSelectBoxStep.cpp     view 0's frame step, the page change and the scroll callbacks
//   LevelSelectLevels.cpp      view 1, the level grid and the button handler
#include <string>

#include "graphics/app/ViewController.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "graphics/widgets/ScrollableContainerProtocol.h"
#include "graphics/widgets/VRLPopupDelegate.h"
#include "math/ValueTypes.h"
#include "progress/Rewards.h"
#include "screens/MenuSideSession.h"

class BaseElement;
class BulletBar;
class Button;
class Image;
class MaskedImage;
class PackPromoElement;
class PromoServices;
class ScrollableContainer;
class Text;
class View;
class YDictionary;
class YString;

// The smallest height of the pack icons, capped by the first icon's: the fill display's scale.
int getMinPackHeight();

class LevelSelectController : public ViewController,
                              public VRLPopupDelegate,
                              public ButtonDelegate,
                              public ScrollableContainerProtocol,
                              public TimelineDelegate,
                              public RewardsDelegate {
public:
    Y_OBJECT_ALLOC(LevelSelectController)

    enum { VIEW_BOXES = 0, VIEW_LEVELS = 1 };
    enum { CHILD_CARTOONS = 0 };
    static constexpr int BOXES_AT_START = 1;
    static constexpr int MAX_PAGES = 15;
    static constexpr int PACK_PAGES_END = 12; // the last pack's page

    // Button ids of both views.
    enum {
        BUTTON_TILE_DONE = 0,
        BUTTON_LEVELS_BACK = 1,
        BUTTON_BOXES_BACK = 2,
        BUTTON_LEFT = 3,
        BUTTON_RIGHT = 4,
        BUTTON_FIRST_PACK = 5,
        BUTTON_LAST_PACK = 16,
        BUTTON_CHALLENGE = 20,
        BUTTON_FIRST_EPISODE = 22,
        BUTTON_LAST_EPISODE = 33,
        BUTTON_SOCIAL_1 = 34,
        BUTTON_SOCIAL_2 = 35,
        BUTTON_CARTOONS = 36,
    };

    struct PageRecord {
        Image* background;     // weak
        BaseElement* element;  // weak
        MaskedImage* halfIcon; // weak, may be null
    };

    // A pack's cartoon episode as the level grid shows it.
    struct Episode {
        bool exists;
        bool available;
        std::string title;
    };

    // --- ViewController ---
    void dealloc() override;
    bool backButtonPressed() override;
    LevelSelectController* initWithParent(ViewController* parent) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void showView(int id) override;
    void onChildDeactivated(int id) override;
    const char* screenName() override { return "levelselect"; }

    // --- added operations ---
    void popupClosed(VRLPopup* popup) override;
    void popupClosePressed(VRLPopup* popup) override;
    void onButtonPressed(int id) override;
    void scrollableContainerreachedScrollPoint(ScrollableContainer* view, int index) override;
    void scrollableContainerchangedTargetScrollPoint(ScrollableContainer* view, int index) override;
    void timelineFinished(Timeline* timeline) override;
    virtual void updateChallengeButton(View* view);
    void onChallengeUpdated() override;
    void onShowChallengeInterstitial() override {}
    void onHideChallengeInterstitial() override;
    void onEventFinishedWithoutInterstitial() override {}

    int getPack() const { return chosenPack; }
    int getLevel() const { return chosenLevel; }

    // Arrows enabled for the page, and the page's title.
    void updateState();
    bool shouldShowAdvertisedPackBanner(float dt);
    // Puts the row exactly on its nearest page, before a popup covers it.
    void hackBuggyScrollableContainer();

    // View 1 for a pack, built anew (the old one is deleted).
    void createPackView(int pack, int page);
    // The grid of the pack's tiles and its episode button: a container named "lc".
    BaseElement* createLevels(int pack);
    // "stars/555" at the top right with its star icon; the count may pass 555 with blue stars.
    Text* createStarsCounter();
    // The superpower and hint counters and the challenge button (20).
    void createHudButtonsForView(View* view);
    // Page colour: the hunt and coming-soon pages take the last two entries whatever their number.
    RGBAColor getBackgroundColor(int page) const;
    int getBackgroundId(int page) const;
    YString* getPackText(int page) const;
    // Whether the snowflake hunt page is in the row: hat not owned and fewer than 40 snowflakes.
    static bool shouldShowSnowflakePage();
    // The first page the row can rest on (page 0 only when it has content).
    int firstReachablePage() const { return showBoxesAtStart ? 0 : BOXES_AT_START; }
    // Left/Right keys (direction -1/+1) and wheel notches: buttons 3 and 4 on view 0 when enabled.
    bool pageKeyPressed(int direction) override;

    // Box pages: the tile's zoom ended or a tile was chosen.
    void setChosen(int pack, int level)
    {
        chosenPack = pack;
        chosenLevel = level;
    }

    // --- fields, in order ---
    int32_t currentPage;
    int32_t pageCount;
    int32_t pagesAfterPacks;
    bool scrollToNextPack;
    int32_t chosenPack;
    int32_t chosenLevel;
    int32_t pageWidth;
    Button* leftArrow;
    Button* rightArrow;
    Text* pageTitle;
    PageRecord* pageRecords; // owned block of MAX_PAGES
    ScrollableContainer* scrollContainer;
    Image* tintedImage;
    BaseElement* raysContainer;
    BulletBar* bulletBar;
    float comingSoonLatch;
    bool hatBought;
    BaseElement* comingSoonObjects;
    Image* comingSoonElement;
    BaseElement* promoPack10;
    BaseElement* promoPack11;
    PackPromoElement* advertisedPackPromo; // null: none (pack 11 open)
    bool showResultPopup;
    BaseElement* moreGamesSwitcher;   // page-0 switcher (a MoreGamesSwitcher), null without content
    bool openLevels;

    // Page 0 has more-games content: the boxes start on it.
    bool showBoxesAtStart;
    // The run's state of the menu side: the root's, or this screen's own without a root.
    MenuSideSession& session();

    // --- statics ---
    static const RGBAColor bgrColors[MAX_PAGES];
    static const RGBAColor DARK_TEXT_COLOR;
    static const RGBAColor HALF_TRANSPARENT;

    // Counters of the head-up display (the menu's gift popups refresh them).
    virtual void updateSPCounter(View* view, bool animate);
    virtual void updateHintsCounter(View* view, bool animate);

protected:
    // Builds view 0 (the row of pages) and registers it.
    virtual void createView();
    // The box view's frame step: keeps the row within its pages and changes the page.
    virtual void stepBoxView(float dt);
    // The page change: page number, bullets, arrows and title.
    virtual void changePack(int oldPage, int newPage);
    // The can't-unlock popup for a page over the active view; true when it showed.
    virtual bool showCantUnlockPopup(int page);
    // The advertised-pack promo starts its delayed appearance.
    virtual void playAdvertisedPackPromo();

    // Page content: a pack's element (icon, badge, ribbon) under `parent`, a special page's element.
    void createPack(int pack, int page, BaseElement* parent);
    BaseElement* createPackElement(int page);
    // The page element's entrance and exit (mask bits: 1 rotation, 2 scale, 4 colour), left at rest.
    void createPackTimelines(int page, BaseElement* element, int mask);
    // The row's scroll, page position plus 1 and its whole part; pulls the row back within its pages.
    void getScrollingData(Vector& scroll, float& position, int& index);

    // --- seams to the promotion systems; the defaults stand in until they exist ---
    // The root's promotion services; null without a game root.
    virtual PromoServices* promoServices();
    // The view switch tells the ad layer (10: box view, 11: level view).
    virtual void adEvent(int event, View* view);
    virtual void startEpisodeFetching();
    virtual Episode episodeForPack(int pack);
    // The cartoons screen as child 0 (pack -1: every episode).
    virtual void openCartoons(int pack);
    // An address from configuration; the empty text when not set.
    virtual std::string socialAddress(int button);
    virtual bool openURL(const std::string& url);

    // The `--trace` lines of the views once they take taps.
    void traceBoxes();
    void traceLevels(int pack);

private:
    MenuSideSession ownSession;
    void startChosenLevel();
    void logEvent(const char* name, YDictionary* params, int mask);
    // The page the row can show, from a stored value that may be anything.
    int clampPage(int page) const;

    // A level was started by this activation: later ends of zooms start nothing.
    bool levelStarted;
};
