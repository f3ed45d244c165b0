#pragma once
// The player's superpowers in a level. Switching them on dims the field, pulses a frame along the
// screen's edges, outlines the sharp gadgets, lights the flowers' prize, puts the creature's hat
// on, breaks wings and unsyncs the target movers; switching off undoes what lasts. While they are
// on, candies bounce back from the map's edges and finger 0 pushes them away. Also the superpower
// tutorial of a level: the one-time gift, the blackout and the finger at the button.
#include "scene/Superpowers.h"
#include "scene/SceneSystem.h"

class AntimagnetFlash;
class BaseElement;
class BlackoutElement;
class BounceFlash;
class ConstraintedPoint;
class FlashAnimation;
class GameScene;
class StateWriter;
class SuperpowerTip;
class TutorialImage;

class SuperpowerSystem : public SceneSystem {
public:
    static constexpr int SLOT = 16;

    explicit SuperpowerSystem(GameScene& scene);

    // The layer of the dim overlay and the frame lives as long as the scene.
    void create();
    void release();
    // Empties the layer with the level's other elements.
    void clearLayer();

    // Superpowers still on go off (a load, a win, a loss).
    void switchOff();
    // Loading, in its order: the level's values start anew; the tutorial goes with the level; the
    // built level gets its aura, flashes and tip.
    void reset();
    void clearTutorial();
    void makeEffects();

    // Switches superpowers off when they are on, else on when candies 0 and 1 are at least 32 px
    // inside the map and the level is not over. True when the mode changed.
    bool toggleSuperpowers();
    // What switching on and off does to the scene; toggleSuperpowers calls them.
    void activateSuperpowers();
    void deactivateSuperpowers();
    // The pulsing frame along the screen's edges ("bounds" in the layer); hiding flags it for
    // removal at the layer's next update.
    void showBoundsAnimation();
    void hideBoundsAnimation();
    // A candy point beyond the map's edges (32 px in, widened by the screen's margins) is thrown
    // back inward and, with the antimagnet bit, put back at the edge.
    void checkSPBounceForCandy(ConstraintedPoint* p, float step);

    // The step's stages: the bounce at the edges, the antimagnet push, the flashes and tip of the
    // finger's effects, the layer.
    void stageSuperpowerBounce(float step);
    void stageAntimagnet(float dt, float step);
    void stageFlashes(float dt);
    void stageLayer(float dt);
    // The aura turns with the creatures' supports.
    void updateAura(float dt);

    // Finger 0 going down or up drives the antimagnet while its bit is set.
    void touchDown(int touchIndex);
    void touchUp(int touchIndex);

    // The frame's layers, back to front: the dim and the frame; the antimagnet flash; the aura
    // while the flash is active; the bounce flash over the candies; the
    // antimagnet's waves; the tutorial's blackout and the tip over everything.
    void drawLayer();
    void drawAntimagnetFlash();
    void drawAura();
    void drawBounceFlash();
    void drawWaves();
    void drawTutorialAndTip();

    void digest(StateWriter& w) const;

    // The superpower tutorial of a map's picture with "special" 4: the gift once per install, the
    // blackout, the finger at the button; the level stays locked until superpowers are on.
    void startSuperPowerTutorial(TutorialImage* image);
    // The finger taps at the superpower button, `repeats` cycles (0: without end), until the
    // button is pressed.
    void animateSuperPowerTutorial(TutorialImage* image, unsigned repeats) const;
    // The finger once more at the button, without a map object.
    void showSPFingerAnim();

    Superpowers powers() const { return powers_; }
    // Any effect on.
    bool on() const { return powers_.any(); }
    bool has(Superpower bit) const { return powers_.has(bit); }
    // Switched on at least once this level.
    bool used() const { return used_; }
    bool tutorialActive() const { return tutorialActive_; }
    bool drag() const { return drag_; }
    float timer() const { return timer_; }
    BaseElement* layer() const { return layer_; }
    AntimagnetFlash* antimagnetFlash() const { return antimagnetFlash_; }
    BounceFlash* bounceFlash() const { return bounceFlash_; }
    SuperpowerTip* tip() const { return tip_; }
    FlashAnimation* aura() const { return aura_; }
    BlackoutElement* tutorialBlackout() const { return tutorialBlackout_; }

private:
    friend struct SuperpowerSystemTestAccess;

    void makeSuperpowerFlashes();

    GameScene& scene_;
    Superpowers powers_;
    float timer_ = 0;
    bool used_ = false;
    bool drag_ = false;
    bool tutorialActive_ = false;
    BaseElement* layer_ = nullptr;                // retained
    AntimagnetFlash* antimagnetFlash_ = nullptr;  // retained
    BounceFlash* bounceFlash_ = nullptr;          // retained
    SuperpowerTip* tip_ = nullptr;                // retained
    FlashAnimation* aura_ = nullptr;              // retained
    BlackoutElement* tutorialBlackout_ = nullptr; // retained
};
