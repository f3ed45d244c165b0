#pragma once
// The switches of a level. A pause switch stops the world's time until it is pressed again, with
// waves over the level while it holds; a magnet switch pulls candies 0 and 1 together until one of
// them is eaten or lost. A switch acts when the finger that went down on it lifts on it.
#include "framework/YArray.h"
#include "math/ValueTypes.h"
#include "scene/SceneSystem.h"

class BaseElement;
class GameObject;
class PauseSwitcherWaves;

class SwitchSystem : public SceneSystem {
public:
    // Answers the candies' loss and contacts, the win, the timelines' ends and held time.
    explicit SwitchSystem(GameScene& scene);

    void makeLists() override;
    void releaseLists() override;
    // The pause switch's waves go with the level.
    void releaseWaves();
    // A new level: the magnet off, no finger on a switch.
    void reset();
    void load(XMLNode* object, bool magnet);
    // Time that a pause switch drives: the level has one.
    bool drivesTime() const;

    // The waves fade by the frame's time (the step's decor).
    void updateWaves(float dt);
    // The step's stage of the switches' own animations.
    void stage(float dt, float step);
    // The magnet's pull on candies 0 and 1.
    void stageMagnet(float step);

    // Touch down on a switch only remembers the finger.
    void touchDown(Vector w, int touchIndex);
    // The finger that went down on a switch, forgotten as any finger lifts.
    int takeSwitchTouch();
    // That finger lifts at w, having gone down at `down`: the switches under both act.
    void press(Vector w, Vector down);
    // A press of a pause switch: the world paused, or running again.
    void togglePause(GameObject* switcher);
    // Switches the magnet on or off (nothing when it already is).
    void onMagnetActivated(bool on);
    void disableMagnetButtons();
    // The first contact of the candies after the magnet went on counts once.
    void countMagnetContact();

    // The level is over: the waves stop answering.
    void disableWaves();
    // The waves' timeline ended; false when `owner` is not the waves.
    bool wavesFinished(BaseElement* owner, int index);
    // While the waves show, time stands still for the gadgets that ask.
    bool wavesShowing() const;

    void draw();
    // Drawn over the level when they show; true when they were.
    bool drawWaves();
    void syncDrawState() override;
    void stopSounds() override;
    void resumeSounds() override;
    // The magnet's state, then each list in its place.
    void digestState(StateWriter& w) const;
    void digestPauseList(StateWriter& w) const;
    void digestMagnetList(StateWriter& w) const;

    YArray<GameObject>* pauseSwitchers() const { return pauseSwitchers_; }
    YArray<GameObject>* magnetSwitchers() const { return magnetSwitchers_; }
    PauseSwitcherWaves* waves() const { return waves_; }
    int switchTouch() const { return switchTouch_; }
    bool magnetActive() const { return magnetActive_; }
    bool magnetLatched() const { return magnetLatched_; }

private:
    friend struct SwitchSystemTestAccess;

    // Every candy in a creature's feed box counts toward the freeze achievement.
    void checkFeedFreeze();
    // The parts the pause stops and starts: wings, the magnet's glow; the other kinds answer the
    // pause themselves.
    void setPausedElementsRunning(bool running);

    GameScene& scene_;
    YArray<GameObject>* pauseSwitchers_ = nullptr;
    YArray<GameObject>* magnetSwitchers_ = nullptr;
    PauseSwitcherWaves* waves_ = nullptr; // retained
    int switchTouch_ = 0;
    bool magnetActive_ = false;
    bool magnetLatched_ = false;
};
