#pragma once
// The snowflake of a level (its Halloween art differs), at most one: a candy that touches it collects
// it, and the fortieth of the season gives the creature its hat. A snowflake already taken on the
// level, or a hat already owned, keeps it from showing.
#include <cstdint>

#include "game/elements/Snowflake.h"
#include "scene/ElementListSystem.h"

class SnowflakeSystem : public ElementListSystem<Snowflake> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"snowflake"};
    using ElementListSystem::ElementListSystem;

    void load(XMLNode* object);
    // A new level: nothing collected.
    void resetCount() { snowflakesCollected_ = 0; }
    // The step's stage.
    void stage(float dt);
    // The fortieth snowflake of the season gives the creature its hat.
    void collectSnowflake(Snowflake* flake);
    // The snowflakes collected (with the step's fields), then the list.
    void digestCount(StateWriter& w) const;
    void digest(StateWriter& w) const;

    int32_t snowflakesCollected() const { return snowflakesCollected_; }

private:
    friend struct SnowflakeSystemTestAccess;

    int32_t snowflakesCollected_ = 0;
};
