#pragma once
// The snowflake of a level (its Halloween art differs), at most one: a candy that touches it collects
// it, and the fortieth of the season gives the creature its hat. A snowflake already taken on the
// level, or a hat already owned, keeps it from showing.
#include <cstdint>

#include "framework/YArray.h"
#include "scene/SceneSystem.h"

class Snowflake;

class SnowflakeSystem : public SceneSystem, public SystemSlot<18> {
public:
    explicit SnowflakeSystem(GameScene& scene) : scene_(scene) {}

    void makeLists() override;
    void releaseLists() override;
    void load(XMLNode* object);
    // A new level: nothing collected.
    void resetCount() { snowflakesCollected_ = 0; }
    // The step's stage.
    void stage(float dt);
    // The fortieth snowflake of the season gives the creature its hat.
    void collectSnowflake(Snowflake* flake);
    void draw();
    void syncDrawState() override;
    // The snowflakes collected (with the step's fields), then the list.
    void digestCount(StateWriter& w) const;
    void digestList(StateWriter& w) const;

    YArray<Snowflake>* snowflakes() const { return snowflakes_; }
    int32_t snowflakesCollected() const { return snowflakesCollected_; }

private:
    friend struct SnowflakeSystemTestAccess;

    GameScene& scene_;
    YArray<Snowflake>* snowflakes_ = nullptr;
    int32_t snowflakesCollected_ = 0;
};
