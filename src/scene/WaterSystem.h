#pragma once
// The level's water: the design's height and sinking speed, its body drawn behind and over the
// level, the splash of candies crossing its surface and of fingers, the buoyancy under it.
#include "math/ValueTypes.h"
#include "scene/SceneSystem.h"

class WaterElement;

class WaterSystem : public SceneSystem {
public:
    explicit WaterSystem(GameScene& scene) : scene(scene) {}

    // The design's "water" and "waterSpeed" (map units); the body as wide as the map of root.
    void load(XMLNode* design, XMLNode* root);
    // The candies that cross the surface's band splash once, on the way in.
    void stageSplash(float dt);
    // The water sinks to its bottom at its speed; under its surface candies and buoyant weights float
    // (a carried load far less) and kicked grabs' heads rise.
    void stage(float dt, float step);
    // The splash under a finger, even one the level does not take yet.
    void touch(Vector w);
    void drawBack();
    void draw();
    void syncDrawState() override;
    void digest(StateWriter& w) const;
    // A new level starts dry.
    void reset();
    // Lets the body go; the height stays until the next load.
    void clear();

    WaterElement* element() const { return body; }
    float level() const { return height; }
    float speed() const { return sinkSpeed; }

private:
    GameScene& scene;
    float height = 0;
    float sinkSpeed = 0;
    WaterElement* body = nullptr; // retained
};
