#pragma once
// The player's superpowers in a level. Switching them on dims the field, pulses a frame along the
// screen's edges, outlines the sharp gadgets, lights the flowers' prize, puts the creature's hat
// on, breaks wings and unsyncs the target movers; switching off undoes what lasts. While they are
// on, candies bounce back from the map's edges and finger 0 pushes them away.
#include "scene/PlayerPowers.h"
#include "scene/SceneSystem.h"

class AntimagnetFlash;
class BaseElement;
class BounceFlash;
class ConstraintedPoint;
class FlashAnimation;
class SuperpowerTip;

class SuperpowerSystem : public SceneSystem {
public:
    explicit SuperpowerSystem(GameScene& scene);

    // The layer of the dim overlay and the frame lives as long as the scene.
    void create();
    void release();
    // Empties the layer with the level's other elements.
    void clearLayer();

    // Superpowers still on go off (a load, a win, a loss).
    void switchOff();
    // Loading, in its order: the level's values start anew; the built level gets its aura, flashes
    // and tip.
    void reset();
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
    // antimagnet's waves; the tip over everything.
    void drawLayer();
    void drawAntimagnetFlash();
    void drawAura();
    void drawBounceFlash();
    void drawWaves();
    void drawTip();

    void digest(StateWriter& w) const;

    // The level's powers, which only this system switches.
    PlayerPowers powers() const;
    // Switched on at least once this level.
    bool used() const { return used_; }
    bool drag() const { return drag_; }
    float timer() const { return timer_; }
    BaseElement* layer() const { return layer_; }
    AntimagnetFlash* antimagnetFlash() const { return antimagnetFlash_; }
    BounceFlash* bounceFlash() const { return bounceFlash_; }
    SuperpowerTip* tip() const { return tip_; }
    FlashAnimation* aura() const { return aura_; }

private:
    friend struct SuperpowerSystemTestAccess;

    void makeSuperpowerFlashes();

    GameScene& scene_;
    float timer_ = 0;
    bool used_ = false;
    bool drag_ = false;
    BaseElement* layer_ = nullptr;                // retained
    AntimagnetFlash* antimagnetFlash_ = nullptr;  // retained
    BounceFlash* bounceFlash_ = nullptr;          // retained
    SuperpowerTip* tip_ = nullptr;                // retained
    FlashAnimation* aura_ = nullptr;              // retained
};
