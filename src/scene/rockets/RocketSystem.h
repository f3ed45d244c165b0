#pragma once
// The level's rockets. A rocket catches the candy or the weight its box meets, pulls it to its
// nozzle, then flies it under thrust until its burn time runs out; a rope holding the load
// steers it across the rope. A finger turns an idle rocket that may turn. The rocket tells the
// scene when it has shrunk away (exhausted), and what it carried falls again.
#include "framework/YArray.h"
#include "game/gadgets/RocketElementDelegate.h"
#include "math/ValueTypes.h"
#include "scene/LevelHint.h"
#include "scene/SceneSystem.h"

class Bungee;
class Candy;
class ConstraintedPoint;
class Rocket;
class Weight;

class RocketSystem : public SceneSystem, public RocketElementDelegate {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"rocket"};
    explicit RocketSystem(GameScene& scene);

    void load(XMLNode* object);
    // The step's stage: every rocket moves, then meets what it may carry.
    void stage(float dt, float step);

    // The rules of one rocket for every candy, every axe and every live bomb. The candy's rules
    // time everything by the step; the axe's and the bomb's pull, steer and burn by the frame's
    // delta and push by the step.
    void handleRocketAndCandy(Rocket* rocket, float frameDelta, float step);
    void handleRocketAndAxe(Rocket* rocket, float frameDelta, float step);
    void handleRocketAndBomb(Rocket* rocket, float frameDelta, float step);
    // Lets go of whatever the rocket still carries.
    void exhausted(Rocket* rocket) override;
    // The rocket of a load that leaves the level burns out with it.
    static void spendRocket(Rocket* rocket);
    // A rocket that is spent never burns again: spending it twice would stop another rocket's sounds.
    static void burnOut(Rocket* rocket);
    // A rope newly tied to the candy: the rocket carrying it takes its steering into its heading
    // and lets go of any finger.
    static void ropeTiedToLoad(Rocket* rocket);

    // A finger near an idle rocket that may turn takes it; a finger that holds one turns it; the
    // lift of that finger ends the turn, or turns it 45 degrees after a tap. True when a rocket
    // took the touch.
    bool touchDown(Vector w, int touchIndex);
    bool touchMove(Vector w, int touchIndex);
    bool touchUp(Vector w, int touchIndex);

    // The rockets' layer under the candies' ropes; those flying a candy are kept for
    // drawFlyingCandies, over the ropes.
    void draw();
    void drawFlyingCandies();
    // A flying rocket and its load move together, unless the load is out of the field for a moment.
    void followLoads();
    void syncDrawState() override;
    void digest(StateWriter& w) const;

    // The rockets' points go into the solution's record from slot FIRST_RECORD_SLOT on (index
    // order), and are forced from it on replay; a rocket's point is not put at rest.
    static constexpr int FIRST_RECORD_SLOT = 17;
    void recordPoints(LevelHint::CandyRecord& record) const;
    void forcePoint(int slot, Vector at) const;

    // Whether the candy of the slot, the weight, rides a rocket.
    bool candyCarried(int slot) const;
    bool weightCarried(const Weight* w) const;
    // Nothing starts the level riding a rocket.
    void dropLoads();
    // The engines of rockets carrying weights stop and resume with the level's sounds.
    void stopSounds() override;
    void resumeSounds() override;

    // The list made anew and empty; release lets it go.
    void clear();
    void release();
    void makeLists() override { clear(); }
    void releaseLists() override { release(); }

    YArray<Rocket>* rockets() const { return rockets_; }

private:
    // What a rocket carries: a candy or a weight, seen the same way.
    struct Cargo;
    void handleRocketCargo(Rocket* rocket, Cargo& cargo, float delta, float step);
    void steerRocketByRope(Rocket* rocket, Bungee* rope, float delta);
    void releaseCargo(Cargo& cargo);
    // Calls f with the point of everything rocket r carries.
    template <class F> void eachLoadPoint(Rocket* r, F f);
    // Whether what rocket `r` carries is out of the field for a moment: then the rocket neither
    // follows it nor shows.
    bool loadAway(Rocket* r) const;
    Rocket* candyRocket(int slot) const;
    // A carried candy that loses its wings stops where it is.
    void stopWithoutWings(Candy* candy);
    // A carried candy that bounces comes back with its rocket's heading mirrored: about the line
    // it met, or about the wall of the field.
    void mirrorOffLine(int slot, float angle);
    void mirrorOffWall(int slot, float wall);
    // The rocket of a candy that leaves play is spent.
    void loadLeaves(int slot);
    // A drenched flying rocket goes out.
    void candyDrenched(int slot);
    void weightDrenched(Weight* w);
    void putOut(Rocket* r);
    // Every engine that flies a load stops or runs again with the pause.
    void enginesRunning(bool running);

    GameScene& scene;
    YArray<Rocket>* rockets_ = nullptr;
    // This frame's rockets flying a candy, drawn over the ropes.
    YArray<Rocket>* flyingCandies_ = nullptr;
};
