#pragma once
// The clocks of a level: a finger turns a clock's hand, and the turn steps every element on a
// path forward or back; while a level has a clock, nothing else moves those elements.
#include "game/gadgets/Clock.h"
#include "math/ValueTypes.h"
#include "scene/ElementListSystem.h"

class ClockSystem : public ElementListSystem<Clock> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"clock"};
    explicit ClockSystem(GameScene& scene);

    // Steps the mover of `object` as a clock turn of `turn` degrees does: 90 degrees a second of
    // its path, backwards for a negative turn.
    void handleClockMover(GameObject* object, float turn);
    // While a level has a clock, its movers step only with the clock's turns.
    bool drivesMovers() const;

    // A new level starts with no clock held and its sound off.
    void reset();
    void load(XMLNode* object);
    // The step's stage: the held clock's hand follows the finger and turns the movers.
    void stage(float dt, float step);
    // A finger that goes down on a free clock takes it; true when one did.
    bool touchDown(Vector w, int touchIndex);
    // The finger that holds a clock turns it; true when this finger holds one.
    bool touchMove(Vector w, int touchIndex);
    void touchUp(int touchIndex);
    void stopSounds() override;
    // The step's own fields, then the list.
    void digestState(StateWriter& w) const;
    void digest(StateWriter& w) const;

    bool held() const { return held_; }
    float turn() const { return turn_; }
    bool soundPlaying() const { return soundPlaying_; }

private:
    friend struct ClockSystemTestAccess;

    bool held_ = false;
    float turn_ = 0;
    bool soundPlaying_ = false;
};
