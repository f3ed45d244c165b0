#pragma once
// What the game scene asks of the game screen that owns it: the screen's controller derives from
// it. The level host of the command-line runs stands in for the game screen until it comes.
// Main thread only.
#include <functional>

class BaseElement;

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

    // Called when the player presses the superpower button; the scene replaces it with one that
    // does nothing when it clears a level.
    std::function<void()> superPowersActivateHandler;
};
