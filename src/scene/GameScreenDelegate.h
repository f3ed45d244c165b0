#pragma once
// What the game scene asks of the game screen that owns it: the screen's controller
// (GameController, src/play) derives from it. Main thread only.
#include <functional>

class BaseElement;
class LevelHint;
class YUIEvent;
class YUITouch;
template <class T> class YSet;

class GameScreenDelegate {
public:
    virtual ~GameScreenDelegate() = default;

    // The pack and level being played, from 0.
    virtual int getCurrentPack() = 0;
    virtual int getCurrentLevel() = 0;
    // The head-up display's hint and superpower buttons: untouchable and half transparent (true),
    // or touchable again.
    virtual void disableHintButton(bool disable) = 0;
    virtual void disableSpButton(bool disable) = 0;
    // The head-up display's superpower button, or null.
    virtual BaseElement* getSuperpowerButton() = 0;
    // The player is using a hint: loading leaves the superpower button untouchable.
    virtual bool isHintInUse() = 0;
    // The superpower tutorial: the button shines and the hint button is disabled.
    virtual void playSPButtonTutorial() = 0;
    // The head-up display's superpower counter shows the stock again.
    virtual void updateSpCounter(bool animated) = 0;
    // The head-up display goes into and out of superpower mode.
    virtual void activateSuperpowers() = 0;
    virtual void deactivateSuperpowers() = 0;

    // The level was won with `stars` stars, in the step that decided it: the screen records the win
    // at once, so that nothing of what follows can lose it.
    virtual void onWinDecided(int stars) = 0;
    // The level was won with `stars` stars: 2 s after the win, or after the creature's farewell on
    // a pack's last level.
    virtual void onComplete(int stars) = 0;
    // The level was lost, 1 s after the loss. The screen cancels the scene's pending calls.
    virtual void onLost() = 0;

    // The hint system: a solution of the level is being recorded, or replayed.
    virtual bool isRecording() = 0;
    virtual bool isReplaying() = 0;
    // STATE_PLAYING while a level is being played.
    virtual int getState() = 0;
    // The recorded solution of a level (pack and level from 0), or null.
    virtual LevelHint* getLevelHint(int pack, int level) = 0;

    // The screen's touch handlers; a replay hands its recorded touches to them with an event whose
    // `synthetic` flag is set.
    virtual bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) = 0;
    virtual bool touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) = 0;
    virtual bool touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) = 0;
    virtual bool touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event) = 0;

    static constexpr int STATE_PLAYING = 8;

    // Called when the player presses the superpower button; the scene replaces it with one that
    // does nothing when it clears a level.
    std::function<void()> superPowersActivateHandler;
};
