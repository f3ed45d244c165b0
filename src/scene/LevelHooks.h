#pragma once
// Hooks through which one system's rule reaches the elements or answers of other systems without
// naming them. A system offers itself once, when the scene builds it, so every walk and every
// call runs in the order in which the scene builds its systems; the lists offered may be remade
// at every level.
#include <vector>

#include "framework/YArray.h"
#include "math/ValueTypes.h"

class GameObject;

// Lists of elements that one rule walks whatever their kind. A walk reads a list's count once and
// its entries by index, and skips holes and missing lists.
class ElementLists {
public:
    template <class T> void offer(YArray<T>* const* list) { walks_.push_back({list, &walkList<T>}); }
    // Any other walk: it calls visit(e, ctx) on each element of owner.
    using Visit = void (*)(GameObject* e, void* ctx);
    using Walk = void (*)(const void* owner, Visit visit, void* ctx);
    void offer(const void* owner, Walk walk) { walks_.push_back({owner, walk}); }

    template <class F> void each(F& f) const
    {
        for (const Entry& e : walks_)
            e.walk(e.owner, [](GameObject* g, void* ctx) { (*static_cast<F*>(ctx))(g); }, &f);
    }

private:
    template <class T> static void walkList(const void* owner, Visit visit, void* ctx)
    {
        YArray<T>* list = *static_cast<YArray<T>* const*>(owner);
        for (int i = 0, n = list ? list->count() : 0; i < n; i++)
            if (T* e = list->objectAtIndex(i))
                visit(e, ctx);
    }

    struct Entry {
        const void* owner;
        Walk walk;
    };
    std::vector<Entry> walks_;
};

// A question about a point of the level that some system answers.
class PointTest {
public:
    virtual bool holds(Vector p) const = 0;

protected:
    ~PointTest() = default;
};

// True when any of the offered tests holds, asked in order until one does.
class PointTests {
public:
    void offer(const PointTest* test) { tests_.push_back(test); }
    bool any(Vector p) const
    {
        for (const PointTest* t : tests_)
            if (t->holds(p))
                return true;
        return false;
    }

private:
    std::vector<const PointTest*> tests_;
};

// A system that keeps something of a candy's: it lets go when the candy leaves play, eaten,
// broken, or still in play when the level is won.
class CandyListener {
public:
    virtual void candyLeaves(int slot) = 0;

protected:
    ~CandyListener() = default;
};

// A kind whose elements can show a pulsing outline, all kinds at once.
class OutlinedKind {
public:
    // True when this kind's outlines would crowd the field: then every kind pulses fewer times.
    virtual bool crowdsOutlines() const { return false; }
    virtual void showOutlines(int pulses) = 0;
    virtual void hideOutlines() = 0;

protected:
    ~OutlinedKind() = default;
};

// What the level's systems offer one another through the core.
struct LevelHooks {
    // Elements the stream of air can carry (each of the game's class for them, which the walker
    // casts down to), and those that a turned hand steps along their path.
    ElementLists airCarried;
    ElementLists handTurned;
    // Points in the stream of air; points a winged candy may not be glued to.
    PointTests inAir;
    PointTests solid;
    std::vector<CandyListener*> candyListeners;
    std::vector<OutlinedKind*> outlinedKinds;

    void candyLeaves(int slot) const
    {
        for (CandyListener* l : candyListeners)
            l->candyLeaves(slot);
    }
};
