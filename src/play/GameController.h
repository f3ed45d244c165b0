#pragma once
// GameController: the game screen, child 3 of the root. It runs levels one after another in one
// scene: the root's map loader hands it each map, it feeds the scene its touches, hears the win
// and the loss, records a win in the save data and shows the result panel. Every level ends with
// an exit code in `state` and a deactivation; the root reads the code and loads the next map,
// the same one again, or leaves for the menu side. The head-up display, the pause menu and the
// button dispatcher are in GameControllerHud.cpp. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/app/ViewController.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "graphics/widgets/VRLPopupDelegate.h"
#include "play/HintsFile.h"
#include "play/HintsPopup.h"
#include "play/PromoDelegates.h"
#include "progress/Rewards.h"
#include "resources/XMLDomLoaderDelegate.h"
#include "scene/GameScreenDelegate.h"

class AnimationsPool;
class BaseElement;
class Button;
class CheckedMap;
class GameScene;
class RectangleElement;
class ResultScreen;
class ToggleButton;
class XMLNode;
class YMapLoader;

// What the level ended with; the root reads it when the screen deactivates.
enum GameExitCode : int32_t {
    GAME_EXIT_MENU = 0,
    GAME_EXIT_MAP_PICKER = 1,
    GAME_EXIT_LEVEL_DONE = 2,
    GAME_EXIT_NEXT_MAP = 3,
    GAME_EXIT_LOST = 5,
    GAME_EXIT_RESTART = 6,
    GAME_EXIT_RESULT_RESTART = 7,
    GAME_EXIT_PLAYING = 8,
    GAME_EXIT_BOX_SELECT = 9,
    GAME_EXIT_HINT = 10,
    GAME_EXIT_RESULT_HINT = 11,
    GAME_EXIT_CARTOONS = 12,
};

// The ids every button of the game screen reports.
enum GameButtonId : int32_t {
    GAME_BUTTON_RESTART = 0,
    GAME_BUTTON_CHALLENGE = 1,
    GAME_BUTTON_RESULT_RESTART = 2,
    GAME_BUTTON_MENU = 3,
    GAME_BUTTON_PAUSE = 4,
    GAME_BUTTON_PAUSE_SILENT = 5,
    GAME_BUTTON_RESUME = 6,
    GAME_BUTTON_AUDIO = 7,
    GAME_BUTTON_SUPERPOWERS = 9,
    GAME_BUTTON_RECORD_TOUCHES = 10,
    GAME_BUTTON_RECORD_ALL = 11,
    GAME_BUTTON_HINT = 12,
    GAME_BUTTON_RESULT_HINT = 13,
    GAME_BUTTON_NEXT = 14,
    GAME_BUTTON_SKIP = 17,
};

class GameController : public ViewController,
                       public ButtonDelegate,
                       public XMLDomLoaderDelegate,
                       public TimelineDelegate,
                       public VRLPopupDelegate,
                       public GameScreenDelegate,
                       public PromoBannerDelegate,
                       public RewardsDelegate,
                       public InterstitialBannerDelegate,
                       public PromoViewDelegate {
public:
    Y_OBJECT_ALLOC(GameController)

    enum { VIEW_GAME = 0 };

    // Does nothing: the screen is made with initWithParentAndPack.
    GameController* initWithParent(ViewController* parent) override { return this; }
    virtual GameController* initWithParentAndPack(ViewController* parent, int pack);
    void dealloc() override;
    void activate() override;
    // Ends the level: the root reads `state` on its next tick.
    virtual void deactivate(bool stopEffects);
    void deactivate() override { deactivate(false); }
    void update(float dt) override;
    const char* screenName() override { return "game"; }

    // --- the map and the level ---
    void xmlLoaderFinished(XMLNode* map, YString* url, bool ok) override;
    virtual void loadMap(XMLNode* map);
    virtual void resetLevel();
    virtual void onLevelRestarted();
    void timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index) override {}
    void timelineFinished(Timeline* timeline) override;
    void onWinDecided(int stars) override;
    void onComplete(int stars) override;
    void onLost() override;
    virtual void onLostFxFinished();
    virtual void onRestart();
    virtual void onNewLevel();
    virtual void resumeGame();
    void playMusic();
    // The common end of a restart, a lost level and the result panel's next button.
    void adInterstitialEvent();

    // --- touches: buttons and popups first, then the scene while a level is played ---
    bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;

    // --- head-up display, pause menu and buttons (GameControllerHud.cpp) ---
    virtual void createHud(BaseElement* container);
    virtual void createPauseMenu();
    virtual void setPauseEnabled(bool on);
    bool isPauseMenuShowing();
    virtual void setHudTouchable(bool touchable);
    virtual void updateSkipButton();
    void onButtonPressed(int id) override;
    bool backButtonPressed() override;
    bool menuButtonPressed() override;
    void popupClosed(VRLPopup* popup) override;
    // The challenge status popup over view 0, or null.
    VRLPopup* getChallengePopup();
    virtual void stopGameSounds();
    BaseElement* hud();
    BaseElement* pauseBackground();

    // --- queries ---
    bool isPlaying() const { return state == GAME_EXIT_PLAYING; }
    bool isGamePaused();
    bool canSkipLevel();
    // "P-LL" with the level in two characters, or the map file's name in manual mode.
    virtual std::string getLevelName();
    // "%d-%2d" of pack and level from 0.
    static std::string levelNameFor(int pack, int level);
    YMapLoader* loader();
    bool isManualMode();

    // --- what the scene asks (GameScreenDelegate) ---
    int getCurrentPack() override;
    int getCurrentLevel() override;
    void disableHintButton(bool disable) override;
    void disableSpButton(bool disable) override;
    BaseElement* getSuperpowerButton() override;
    bool isHintInUse() override { return isHintReplay; }
    void playSPButtonTutorial() override;
    void updateSpCounter(bool pulse) override;
    virtual void updateHintsCounter(bool pulse);
    void activateSuperpowers() override;
    void deactivateSuperpowers() override;
    bool isRecording() override { return recordingHint; }
    bool isReplaying() override { return isHintReplay; }
    int getState() override { return state; }
    LevelHint* getLevelHint(int pack, int level) override;
    // The level has recorded touches to replay (pack and level from 0).
    bool hasRecordedSolution(int pack, int level);

    // --- recorded solutions (GameControllerHints.cpp) ---
    // A level run's hint options, before its first map loads: record the level (with the candies'
    // positions), replay its solution, answer the replay's targets as a player would, and read the
    // solutions from `hintsFile` instead of the bundle.
    void startRun(bool record, bool positions, bool hint, bool follow, const std::string& hintsFile);
    // Buttons 9 to 13.
    void superpowersPressed();
    void recordPressed(bool positions);
    void hintPressed(int id);
    // After a win while recording: the level's touches processed and every solution written.
    void writeRecordedHints();
    // --follow-hint: a frame after a target shows, it is answered through the touch handlers.
    void followHintTarget();

    // --- the challenge button and the rewards layer (GameControllerPromo.cpp) ---
    // Shown and touchable only while an active challenge has not expired.
    virtual void updateChallengeButton();
    void onChallengeUpdated() override;
    void onShowChallengeInterstitial() override {}
    void onHideChallengeInterstitial() override;
    void onEventFinishedWithoutInterstitial() override {}
    // Button 1: the rewards layer's interstitial when it has one, else the challenge's status.
    void challengePressed();

    // --- links, interstitials and cross-promotion (GameControllerPromo.cpp) ---
    void openInternalLink(YString* link) override;
    void promoBannerOpen() override;
    void promoBannerClose() override;
    void interstitialOpened(BaseBanner* banner) override;
    void interstitialClosed(BaseBanner* banner) override;
    void interstitialActionPressed(BaseBanner* banner) override;
    void interstitialCancelPressed(BaseBanner* banner) override;
    BaseElement* provideActionButton(BaseBanner* banner) override;
    BaseElement* provideCloseButton(BaseBanner* banner) override;
    void promoOpened(PromoView* view) override;
    void promoClosed(PromoView* view) override;
    // The ad network's interstitial showed over this screen.
    void interstitialShown();
    // The feed's interstitial between levels, when one is due.
    void showInterstitial();
    // The cross-promotion view between levels; true when it showed.
    bool createVrl2Promo();
    void showBoxSelect();
    void pauseScene();
    // "ADS_AD_SHOWN" and "ADS_AD_PRESSED": level and pack of the last played level, each + 2.
    static void logAdEvent(const char* name, int bannerId);

    // Duties toward other subsystems, called where they hang; each hands over to its subsystem.
    void reportPackLeaderboard(int pack, int level, int stars);
    void updateCloudProgress();
    void pauseAchievementBanners();
    void continueAchievementBanners();
    void checkForUpdate();
    void reportChallengeWin(int pack, int level, int stars);

    // The counter rule of the head-up display: empty below 1, scale 0.5 below 100, 0.42 below
    // 1000, else 0.3.
    static std::string counterText(int count);
    static float counterScale(int count);

    // --- fields ---
    bool skipNextUpdate;
    int32_t state;
    GameScene* gameScene;        // child of view 0
    RectangleElement* fadeRect;  // child of view 0
    ResultScreen* resultScreen;  // child of view 0
    Button* pauseButton;
    Button* restartButton;
    Button* challengeButton;
    ToggleButton* superpowersButton;
    ToggleButton* recordTouchesButton;
    ToggleButton* recordAllButton;
    ToggleButton* hintButton;
    AnimationsPool* labelPool; // child of view 0
    AnimationsPool* topPool;   // child of view 0
    int32_t hudId;
    int32_t pauseMenuId;
    bool challengeInterstitialPending;
    bool interstitialPending;
    bool activateSuperpowersOnRestart;
    XMLNode* pendingMap; // retained while set
    bool recordingHint;
    bool isHintReplay;
    HintMap hints;
    bool recordPositions;
    bool followHint;
    BaseElement* followedTarget; // weak: only compared
    int32_t followFrames;
    YMapLoader* mapLoader; // weak: the root's
    // --map: the map the level run read and checked; its document loads without a second check.
    std::shared_ptr<const CheckedMap> checkedMap;
    bool tearingDown = false;

    // The latest decided attempt of the level held, for a run's last line: 0 undecided, 1 won,
    // 2 lost; and the won figures.
    int32_t lastOutcome;
    int32_t lastStars;
    int32_t lastScore;
    float lastTime;
    // The won level held has reached the save data, and whether its result may be reported.
    bool winRecorded = false;
    bool winMayReport = true;
    // A map that could not be loaded ended the screen.
    bool mapFailed;
    // The screen has been active before, and whether the result panel showed since.
    bool activatedBefore;
    bool resultShownSinceActivation;
    // The level's "view game" line is still to be said; the buttons it said last.
    bool traceHudPending;
    std::string hudButtonsSaid;
    bool pauseTraced;
    // The level the screen holds, for telling a restart from a new level.
    int32_t heldPack;
    int32_t heldLevel;
    bool heldFromList;
    // A map has been loaded into the scene.
    bool levelHeld;
    // What the pause menu hid of the head-up display, to show again when it closes.
    std::vector<std::pair<BaseElement*, bool>> hiddenByPause;
    // The run's hint offers, kept by the root across game screens; null: this screen's own.
    HintOffers* runHintOffers = nullptr;
    HintOffers& hintOffers() { return runHintOffers ? *runHintOffers : ownHintOffers; }

private:
    HintOffers ownHintOffers;
    bool handleTouches(YSet<YUITouch>* touches, YUIEvent* event, int kind);
    void logLevelEvent(const char* name, const char* key, const char* value, bool withResult);
    void restartPath(int code);
    void clearRecording();
    void switchHintToggleOff();
    void mapFailedToLoad(const std::string& name, const std::string& why);
    void recordWin(int stars);
    void addRestartFlashes();
    void traceHud();
    void hideHudForPause(bool hide);
};
