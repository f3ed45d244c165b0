#pragma once
// The level's socks: what moves into a ready sock's mouth comes out of its partner a fifth of a
// second later; a sock is ready again once an armed cooldown has run out.
#include "scene/ElementListSystem.h"

class Candy;
class GameObject;
class Sock;
class YObject;

extern template class ElementListSystem<Sock>;

class SockSystem : public ElementListSystem<Sock>, public SystemSlot<12> {
public:
    explicit SockSystem(GameScene& scene);

    void load(XMLNode* object);
    // The socks move and cool down, and send on what enters a ready one.
    void stage(float dt, float step);
    // Pausing the level makes every sock ready.
    void readyAll();
    void draw();
    void syncDrawState() override;
    void digest(StateWriter& w) const;

    // Drops the pending sock teleport of a candy or a weight that leaves the level: the delayed
    // call keeps no reference to it.
    void cancelTeleport(YObject* object);
    // Whether the candy of the slot is inside a sock.
    bool candyInside(int slot) const;

    YArray<Sock>* list() const { return list_; }
};
