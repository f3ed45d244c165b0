#pragma once
// The level's socks: what moves into a ready sock's mouth comes out of its partner a fifth of a
// second later; a sock is ready again once an armed cooldown has run out.
#include "game/gadgets/Sock.h"
#include "scene/ElementListSystem.h"

class Candy;

class SockSystem : public ElementListSystem<Sock> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"sock"};
    explicit SockSystem(GameScene& scene);

    // Drops the pending sock teleport of a candy or a weight that leaves the level: the delayed
    // call keeps no reference to it.
    void cancelTeleport(YObject* object);
    // Whether the candy of the slot is inside a sock.
    bool candyInside(int slot) const;
    // Pausing the level makes every sock ready.
    void readyAll();

    void load(XMLNode* object);
    // The socks move and cool down, and send on what enters a ready one.
    void stage(float dt, float step);
    void draw();
    void syncDrawState() override;
    void digest(StateWriter& w) const;
};
