#pragma once
// ResultScreen: the level-complete panel of the game screen. It slides in, lights the stars won
// one after another with their sounds and sparkles, then counts the star bonus and the time bonus
// into the score in a small two-column display. Its buttons (menu, restart, next) report their
// ids to the game screen. A win with superpowers or by a hint replay shows only its label. Main
// thread only.
#include <functional>
#include <cstdint>
#include <string>

#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"

class ButtonDelegate;
class DelayedDispatcher;
class FlashAnimation;
class GameScene;
class Text;
class YMapLoader;
class YString;

class ResultScreen : public BaseElement, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(ResultScreen)

    virtual ResultScreen* initWithButtonDelegate(ButtonDelegate* delegate);
    void dealloc() override;
    // The counting machine; a frame counts for at most 0.032 s.
    void update(float dt) override;
    void hide() override { setEnabled(false); }
    void timelinereachedKeyFramewithIndex(Timeline* timeline, KeyFrame* keyFrame, int index) override {}
    // The panel has slid in: the counting starts.
    void timelineFinished(Timeline* timeline) override;

    void setTimeBonusesScore(float levelTime, int timeBonus, int starBonus, int finalScore);
    // The panel of a decided level; the element's own show() stays as it is.
    using BaseElement::show;
    void show(bool superpowersUsed, int stars, bool blueStar, bool snowflakeCollected, GameScene* scene, bool hintReplay);
    void updateHintsCounter(bool animate);
    static int getPromoResultPanelShowCount() { return hintPromoResultPanelShowCount; }
    // The hint panel slid in: counted for this run and for the install, and reported.
    static void noteHintPanelShown();
    // Opens the next pack when the stars won reach its price; once per result. The game screen
    // asks at the win, so the opened pack is saved with it; the panel shows it after counting.
    static bool shouldShowUnlockedPack(YMapLoader* levels);
    // The level also has a recorded solution to offer; the game screen answers.
    bool levelHasRecordedSolution(int pack, int level) { return solutionQuery && solutionQuery(pack, level); }
    std::function<bool(int, int)> solutionQuery;
    // The name the hint panel's sparkle is scheduled with: made once, it outlives every delay.
    static YString* const DELAYER_HINT_STARS_ANIMATION;
    static void playDelayedAnimation(void* target, YObject* name);

    // "%d:%02d" of the time rounded to whole seconds.
    static std::string formatTime(float seconds);

    ButtonDelegate* buttonDelegate; // not owned
    GameScene* scene;               // not owned; cleared when the panel has slid in
    DelayedDispatcher* dispatcher;  // retained
    float levelTime;
    float timeBonus;
    float starBonus;
    int32_t finalScore;
    int32_t countState;
    float countTimer;
    float shownTime;
    int32_t shownValue;
    int32_t shownScore;
    bool superpowersUsed;
    bool hintReplay;
    FlashAnimation* panel; // child, or null without its art
    bool countingStarted;
    BaseElement* dataContainer;
    Text* labelText;
    Text* valueText;
    Text* scoreText;
    bool resultImproved;
    bool packUnlocked = false; // this result opened the next pack

    static int hintPromoResultPanelShowCount;

private:
    void createButtons(BaseElement* display);
    void createImprovedResult();
    void createUnlockedPack();
    void createHintPanel();
    void createCollectingTimeline(BaseElement* container, FlashAnimation* star, int sceneIndex, float delay, int index);
    void setColumnsAlpha(float a);
    void updateWidth();
    void setValue(int value);
    void setScore(int value);
    void finishCounting(bool withImproved);
};
