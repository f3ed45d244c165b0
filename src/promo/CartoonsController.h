#pragma once
// CartoonsController: the cartoons screen. A strip of episode buttons (thumbnail, number, a "new"
// mark until the episode's film was ready once) under a player frame in which the selected
// episode's page (EpisodePlayerProxy) plays its film, with the episode's title below it and a
// back button. The menu opens it with no pack, the level select with a pack whose episode is then
// selected first. The page reports back through EpisodePlayerDelegate on the main thread; its
// thumbnail events still go through a queue under the screen's mutex, drained one per frame.
//
// No share button (the desktop has no share sheet) and no watch-ad row (ads are off).
#include <deque>

#include "framework/Mutex.h"
#include "graphics/app/ViewController.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "graphics/widgets/VRLPopupDelegate.h"
#include "promo/EpisodePlayerProxy.h"

class BaseElement;
class DelayedDispatcher;
class Episode;
class EpisodeListManager;
class HBox;
class Text;

class CartoonsController : public ViewController,
                           public ButtonDelegate,
                           public EpisodePlayerDelegate,
                           public VRLPopupDelegate {
public:
    Y_OBJECT_ALLOC(CartoonsController)

    enum { VIEW_CARTOONS = 0 };
    enum {
        BUTTON_BACK = 0,
        BUTTON_OFFLINE = 2,
        // An episode's button is this plus its number.
        BUTTON_EPISODE = 1000,
    };
    enum ThumbnailStatus { THUMBNAIL_LOADED = 0, THUMBNAIL_FAILED = 1 };

    // Element names.
    static const char* const CARTOON_ICONS_CONTRAINER; // "CIC": the row of episode buttons
    static const char* const CARTOON_BUTTON;           // "CB%d" with the number - 1
    static const char* const CARTOON_NAME_HOLDER;      // "CNH": the title under the frame
    static const char* const EXCLAMATION_MARK;         // "EXM": the "new" mark of a button
    static const char* const THUMBNAIL_HOLDER;         // "TH": where the page is laid
    static const char* const THUMBNAIL_PROCESSING;     // "TP": the spinner in the holder
    static const char* const THUMBNAIL_OFFLINE;        // "TO": the picture of a page that failed

    static constexpr float kStartDelay = 0.5f;
    static constexpr float kScrollSeconds = 0.5f;

    CartoonsController* initWithParent(ViewController* parent) override { return initWithParent(parent, -1); }
    // `pack` -1 for none; the episodes of the process-wide list.
    virtual CartoonsController* initWithParent(ViewController* parent, int pack);
    // The same over another list (tests); not owned, it must outlive the screen.
    CartoonsController* initWithParentPackList(ViewController* parent, int pack, EpisodeListManager* list);
    void dealloc() override;

    void onButtonPressed(int id) override;
    virtual void onEpisodePressed(int id);
    void popupClosed(VRLPopup* popup) override;
    void popupWillShow(VRLPopup* popup) override;
    void onThumbnailLoaded() override;
    void onThumbnailFailed() override;
    void onVideoWatched(int episode) override;
    void onVideoStarted(int episode) override;
    void onVideoEnded(int episode) override {}

    // A popup named "popup" is hidden; otherwise the back button's action. Always true.
    bool backButtonPressed() override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void showView(int id) override;
    const char* screenName() override { return "cartoons"; }

    // Where the page goes: the thumbnail holder as drawn, in the logical units the game draws in.
    Rectangle holderRectangle();
    int getCurrentEpisode() const { return currentEpisode; }
    int getSelected() const { return selected; }
    int getPreselection() const { return preselection; }
    // The start scroll's target: the content's x once it has run.
    float getStartScroll() const { return startScroll; }
    BaseElement* getContent() const { return content; }
    size_t queuedThumbnailEvents();

private:
    void createView();
    BaseElement* createCartoonButton(Episode* episode);
    BaseElement* element(const char* name);
    void hidePage();
    // The page's view follows the proxy: added while a page shows, taken out once it has gone.
    void syncPageView();
    void traceView();
    void releaseDispatcher();
    static void startEpisode(void* target, YObject* param);

    EpisodeListManager* list = nullptr; // not owned
    HBox* iconRow = nullptr;            // in the view
    BaseElement* content = nullptr;     // in the view
    int lastPressed = -1;
    int currentEpisode = -1;
    int preselection = -1;
    int selected = -1;
    float startScroll = 0;
    DelayedDispatcher* dispatcher = nullptr; // retained while active
    std::deque<ThumbnailStatus> thumbnailEvents;
    utility::mutex lock;
    BaseElement* pageView = nullptr; // retained while it is a child of the view
    bool leaving = false;
    bool viewTraced = false;
};
