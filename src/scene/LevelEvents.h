#pragma once
// Moments of a level that gadget systems answer, and what several kinds share, so that the file
// where a moment happens needs no word of the kinds that answer it. A system signs up when the
// scene builds it; answers and walks run in the order they were added, the order in which the
// scene builds its systems. The lists offered may be remade at every level.
#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/YArray.h"
#include "math/ValueTypes.h"

class BaseElement;
class Candy;
class FanDriftable;
class GameObject;
class Weight;
class YObject;

// Every answer to a moment, in order.
template <class... Args> class LevelEvent {
public:
    void listen(std::function<void(Args...)> answer) { answers_.push_back(std::move(answer)); }
    void operator()(Args... args) const
    {
        for (const auto& answer : answers_)
            answer(args...);
    }

private:
    std::vector<std::function<void(Args...)>> answers_;
};

// A question: true at the first answer that says so, the later ones unasked.
template <class... Args> class LevelQuestion {
public:
    void listen(std::function<bool(Args...)> answer) { answers_.push_back(std::move(answer)); }
    bool operator()(Args... args) const
    {
        for (const auto& answer : answers_)
            if (answer(args...))
                return true;
        return false;
    }

private:
    std::vector<std::function<bool(Args...)>> answers_;
};

// A value that several may add to: the sum of the answers, in order; nothing when none answers.
template <class T> class LevelSum {
public:
    void listen(std::function<T()> answer) { answers_.push_back(std::move(answer)); }
    T operator()() const
    {
        T sum{};
        for (const auto& answer : answers_)
            sum += answer();
        return sum;
    }

private:
    std::vector<std::function<T()>> answers_;
};

// A question asked in the step, of a const method of each owner that offered itself: a plain
// call, with nothing wrapped.
template <class... Args> class LevelTest {
public:
    template <auto Method, class T> void offer(const T* owner)
    {
        tests_.push_back({owner, [](const void* o, Args... args) -> bool {
                              return (static_cast<const T*>(o)->*Method)(args...);
                          }});
    }
    bool operator()(Args... args) const
    {
        for (const Entry& t : tests_)
            if (t.test(t.owner, args...))
                return true;
        return false;
    }

private:
    struct Entry {
        const void* owner;
        bool (*test)(const void*, Args...);
    };
    std::vector<Entry> tests_;
};

// A moment in the step, told to a method of each owner that signed up: a plain call, with nothing
// wrapped.
template <class... Args> class LevelCall {
public:
    template <auto Method, class T> void listen(T* owner)
    {
        calls_.push_back({owner, [](void* o, Args... args) { (static_cast<T*>(o)->*Method)(args...); }});
    }
    void operator()(Args... args) const
    {
        for (const Entry& c : calls_)
            c.call(c.owner, args...);
    }

private:
    struct Entry {
        void* owner;
        void (*call)(void*, Args...);
    };
    std::vector<Entry> calls_;
};

// A value that one owner keeps, read in the step through a const method of it: a plain call. Before
// any owner offers it, the value it was made with.
template <class T> class LevelValue {
public:
    explicit LevelValue(T none) : none_(none) {}
    template <auto Method, class O> void offer(const O* owner)
    {
        owner_ = owner;
        read_ = [](const void* o) -> T { return (static_cast<const O*>(o)->*Method)(); };
    }
    T operator()() const { return read_ ? read_(owner_) : none_; }

private:
    T none_;
    const void* owner_ = nullptr;
    T (*read_)(const void*) = nullptr;
};

// Lists of elements that one rule walks whatever their kind, each element seen as an E, kind by
// kind in the order the lists were offered. A walk reads a list's count once and its entries by
// index, and skips holes and missing lists.
template <class E> class ElementLists {
public:
    // What a visit may ask: go on, leave the rest of this list, or stop the walk.
    enum class Next { Go, NextKind, Stop };

    template <class T> void offer(YArray<T>* const* list) { walks_.push_back({list, &walkList<T>}); }
    // Any other walk: it calls visit(e, ctx) on each element of owner, and answers true when a
    // visit stopped the walk.
    using Visit = Next (*)(E* e, void* ctx);
    using Walk = bool (*)(const void* owner, Visit visit, void* ctx);
    void offer(const void* owner, Walk walk) { walks_.push_back({owner, walk}); }

    // f(e) on each element; f may answer a Next.
    template <class F> void each(F&& f) const
    {
        using Fn = std::remove_reference_t<F>;
        auto visit = [](E* e, void* ctx) { return call(*static_cast<Fn*>(ctx), e); };
        void* ctx = const_cast<void*>(static_cast<const void*>(&f));
        for (const Entry& w : walks_)
            if (w.walk(w.owner, visit, ctx))
                return;
    }

    // How many lists were offered; f(e) on each element of list `kind` alone (0 the first offered).
    int kinds() const { return static_cast<int>(walks_.size()); }
    template <class F> void eachOfKind(int kind, F&& f) const
    {
        using Fn = std::remove_reference_t<F>;
        auto visit = [](E* e, void* ctx) { return call(*static_cast<Fn*>(ctx), e); };
        const Entry& w = walks_[static_cast<size_t>(kind)];
        w.walk(w.owner, visit, const_cast<void*>(static_cast<const void*>(&f)));
    }

    // True at the first element that passes the test.
    template <class F> bool any(F&& test) const
    {
        bool found = false;
        each([&](E* e) {
            found = test(e);
            return found ? Next::Stop : Next::Go;
        });
        return found;
    }

private:
    template <class F> static Next call(F& f, E* e)
    {
        if constexpr (std::is_void_v<decltype(f(e))>) {
            f(e);
            return Next::Go;
        } else {
            return f(e);
        }
    }

    template <class T> static bool walkList(const void* owner, Visit visit, void* ctx)
    {
        YArray<T>* list = *static_cast<YArray<T>* const*>(owner);
        for (int i = 0, n = list ? list->YArray<T>::count() : 0; i < n; i++) {
            T* e = list->YArray<T>::objectAtIndex(i);
            if (!e)
                continue;
            const Next next = visit(e, ctx);
            if (next != Next::Go)
                return next == Next::Stop;
        }
        return false;
    }

    struct Entry {
        const void* owner;
        Walk walk;
    };
    std::vector<Entry> walks_;
};

// The level's weights (see LevelEvents::weights).
using WeightLists = ElementLists<Weight>;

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

struct LevelEvents {
    // The elements that ride paths; set while they step only as a gadget turns them.
    ElementLists<GameObject> pathRiders;
    LevelTest<> ridersDriven;
    // Elements the stream of air can carry (each of the game's class for them, which the walker
    // casts down to).
    ElementLists<GameObject> airCarried;
    // Points in the stream of air; points a winged candy may not be glued to.
    LevelTest<Vector> inAir;
    // An element switched off for this step: it still moves, but meets nothing. The fans answer
    // (their air switches off what it covers), asked after their stage.
    LevelTest<const FanDriftable*> switchedOff;
    LevelTest<Vector> solid;
    // The weights, in the order of the kinds' table's Weights walk.
    WeightLists weights;
    // A sharp edge met a fragile weight: its kind sets it off.
    LevelEvent<Weight*, float> weightStruck;
    // Kinds that show the powers' outlines.
    std::vector<OutlinedKind*> outlinedKinds;
    // The player's powers went on; went all off.
    LevelEvent<> powersOn;
    LevelEvent<> powersOff;
    // The candy of the slot left the level, eaten or broken, its point already gone.
    LevelEvent<int> candyGone;
    // The candy of the slot leaves play, eaten, broken, or still in play when the level is won:
    // what keeps something of it lets go.
    LevelEvent<int> candyLeaves;
    // The candy of the slot is held aloft: it floats up instead of falling.
    LevelTest<int> candyAloft;
    // What holds the candy of the slot aloft lets it go with a burst: the candy is eaten, hit, or
    // caught, or the level is won.
    LevelEvent<int> candyFreed;
    // Something sits on the candy of the slot at a point: what holds it aloft bursts there.
    LevelEvent<int, Vector> candyPinned;
    // A weight is held aloft: the digest notes it.
    LevelTest<const Weight*> weightAloft;
    // A weight was made: what may hold it later dresses it.
    LevelEvent<Weight*> weightMade;
    // A weight steps (the step's length): what holds it aloft lifts it.
    LevelCall<Weight*, float> weightSteps;
    // An element leaves the level for good: nothing may still be due to it later.
    LevelEvent<YObject*> elementLeaves;
    // Two candies' points are tested for contact.
    LevelEvent<> candyContact;
    // Free-falling candies that touch keep their speeds: something pulls them together.
    LevelQuestion<> candiesPulledTogether;
    // The level is won, before the player's powers go off.
    LevelEvent<> levelWon;
    // The creature is built in place, without its entrance.
    LevelEvent<> creatureInPlace;
    // The level is won or lost, its input not yet locked: the player's powers go off.
    LevelEvent<> levelOver;
    // Candy 0 or 1 (slot) bounced at a point, at an angle: true when a flash showed it (and
    // played the bounce's sound).
    LevelQuestion<int, Vector, float> candyBounceFlashed;
    // An element shown only while the player's powers are on, added as the level is built.
    LevelEvent<BaseElement*> showsWithPowers;
    // What the player collected in the level: the count its result reports; the bonus it adds to
    // the won level's score, asked once at the win (the answer keeps it).
    LevelSum<int32_t> collected;
    LevelSum<float> wonBonus;
    // A timeline of an element ended; true when its owner took it.
    LevelQuestion<BaseElement*, int> timelineEnded;
    // The player stopped the level's time.
    LevelEvent<> timeStops;
    // While true, bounces throw nothing.
    LevelQuestion<> timeHeld;
    // The level's once-only bonus was taken.
    LevelEvent<> bonusTaken;
    // The creature kept out of play under a cover: -1 none, 0 the basic creature, 1 the ancestor.
    LevelValue<int32_t> coveredCreature{-1};
    // The won level's scripted flash of the screen.
    LevelEvent<> screenFlashed;
    // A lesson keeps the level locked past the creature's start.
    LevelQuestion<> lessonHoldsLock;
    // The candy of the slot is carried: nothing on its way takes it, it never falls freely, and
    // the magnet brakes it.
    LevelTest<int> candyCarried;
    // The candy of the slot is out of the field for a moment, on its way through a gadget.
    LevelTest<int> candyAway;
    // The candy of the slot bounced off a line at `angle` degrees; off the wall of the field whose
    // direction is `wall` degrees.
    LevelEvent<int, float> candyBouncedOffLine;
    LevelEvent<int, float> candyBouncedOffWall;
    // The candy lost its wings.
    LevelEvent<Candy*> wingsBroken;
    // The held-object slots past the candies' and the weights' go into the solution's record at
    // each recorded step, and are forced from it on replay.
    LevelCall<std::map<int, Vector>&> recordPoints;
    LevelCall<int, Vector> forcePoint;
    // A weight is carried: the digest notes it, and it is held as a carried candy.
    LevelTest<const Weight*> weightCarried;
    // A carried candy (of the slot), a carried weight, is drenched.
    LevelCall<int> candyDrenched;
    LevelCall<Weight*> weightDrenched;
    // A weight leaves the level out of the field; a weight went off where it was.
    LevelEvent<Weight*> weightLeaves;
    LevelEvent<Weight*> weightWentOff;
    // The pause stops (false) or starts again (true) what runs on its own.
    LevelEvent<bool> pausedRunning;
    // The player's powers went on and the creature put their hat on: a lesson waiting for them
    // ends.
    LevelEvent<> lessonLearned;
};
