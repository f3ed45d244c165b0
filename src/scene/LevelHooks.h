#pragma once
// Hooks through which one system's rule reaches the elements or answers of other systems without
// naming them. A system offers itself once, when the scene builds it, so every walk and every
// call runs in the order in which the scene builds its systems; the lists offered may be remade
// at every level.
#include <vector>

// A system that keeps something of a candy's: it lets go when the candy leaves play, eaten,
// broken, or still in play when the level is won.
class CandyListener {
public:
    virtual void candyLeaves(int slot) = 0;

protected:
    ~CandyListener() = default;
};

// What the level's systems offer one another through the core.
struct LevelHooks {
    std::vector<CandyListener*> candyListeners;

    void candyLeaves(int slot) const
    {
        for (CandyListener* l : candyListeners)
            l->candyLeaves(slot);
    }
};
