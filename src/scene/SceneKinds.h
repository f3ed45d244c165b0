#pragma once
// The table of the scene's kinds: one row per system, and the one list a new kind joins. A row's
// place is its system's slot (GameScene::system<S>()) and the order the systems are built in, so
// the order in which they sign up to the level's events. Each walk<R> of a row puts the system in
// one of the scene's walks at rank R; a walk runs its systems by rank, lowest first. The ranks go
// in tens so that a new kind fits between two others. The walks themselves run in
// GameSceneStep.cpp.
#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

class AxeSystem;
class BombSystem;
class BouncerSystem;
class BubbleSystem;
class ClockSystem;
class Creatures;
class FanSystem;
class HiddenElementSystem;
class LaserSystem;
class PumpSystem;
class RocketSystem;
class ShieldTriggerSystem;
class SnailSystem;
class SnowflakeSystem;
class SockSystem;
class SpikeSystem;
class StarSystem;
class SuperpowerSystem;
class SwitchSystem;
class TutorialSystem;
class WaterSystem;

// The walks over the scene's systems that run one hook of each system of the walk.
enum class Walk {
    Weights,          // offerWeights as the scene is built, placeOnPoints in the sync
    Stage,            // stage(dt, step), in the step after the fans; true ends the step
    Lists,            // makeLists at a level's start, releaseLists when it goes
    Reset,            // reset() before a level
    Sync,             // syncDrawState()
    StopSounds,       // stopSounds()
    ResumeSounds,     // resumeSounds()
    Digest,           // digest(w): the element lists
    DigestLate,       // digest(w): the lists after the pause switches'
    DrawFixed,        // draw(): fixed gadgets under the premultiplied ones
    DrawPremultiplied, // draw(): fixed gadgets in premultiplied blending
    DrawCarried,      // draw(): what carries candies, under their ropes
    DrawWeights,      // draw(): the weights on ropes
    DrawOverCandies,  // draw(): above the candies
};

namespace scenekinds {

template <Walk W, int Rank> struct In {
    static_assert(Rank > 0, "a rank above 0");
    static constexpr Walk walk = W;
    static constexpr int rank = Rank;
};

// One row: the system and the walks it takes part in.
template <class S, class... Walks> struct Kind {
    using System = S;
    // Its rank in walk w; 0 when it takes no part.
    static constexpr int rankIn(Walk w)
    {
        int rank = 0;
        ((rank = Walks::walk == w ? Walks::rank : rank), ...);
        return rank;
    }
};

template <class... Kinds> struct Table {
    static constexpr int size = sizeof...(Kinds);

    template <int Slot> using SystemAt = typename std::tuple_element_t<Slot, std::tuple<Kinds...>>::System;

    // The slot of system S; -1 for a class the table has no row for.
    template <class S> static constexpr int slotOf()
    {
        int slot = -1, i = 0;
        ((slot = std::is_same_v<S, typename Kinds::System> ? i : slot, ++i), ...);
        return slot;
    }

    static constexpr int count(Walk w) { return ((Kinds::rankIn(w) > 0 ? 1 : 0) + ... + 0); }

    // The slots of walk w in the walk's order.
    template <Walk W> static constexpr std::array<int, count(W)> order()
    {
        const int ranks[] = {Kinds::rankIn(W)...};
        std::array<int, count(W)> slots{};
        int n = 0;
        for (int slot = 0; slot < size; ++slot) {
            if (ranks[slot] == 0)
                continue;
            int at = n++;
            for (; at > 0 && ranks[slots[at - 1]] > ranks[slot]; --at)
                slots[at] = slots[at - 1];
            slots[at] = slot;
        }
        return slots;
    }

    // Every system in one row, and no two systems of a walk at one rank.
    static constexpr bool wellFormed()
    {
        bool ok = ((slotOf<typename Kinds::System>() >= 0) && ...);
        int seen = 0;
        ((ok = ok && slotOf<typename Kinds::System>() == seen++), ...);
        for (int w = 0; w <= int(Walk::DrawOverCandies); ++w) {
            const int ranks[] = {Kinds::rankIn(Walk(w))...};
            for (int a = 0; a < size; ++a)
                for (int b = a + 1; b < size; ++b)
                    ok = ok && (ranks[a] == 0 || ranks[a] != ranks[b]);
        }
        return ok;
    }
};

template <int R> using Weights = In<Walk::Weights, R>;
template <int R> using Stage = In<Walk::Stage, R>;
template <int R> using Lists = In<Walk::Lists, R>;
template <int R> using Reset = In<Walk::Reset, R>;
template <int R> using Sync = In<Walk::Sync, R>;
template <int R> using StopSounds = In<Walk::StopSounds, R>;
template <int R> using ResumeSounds = In<Walk::ResumeSounds, R>;
template <int R> using Digest = In<Walk::Digest, R>;
template <int R> using DigestLate = In<Walk::DigestLate, R>;
template <int R> using DrawFixed = In<Walk::DrawFixed, R>;
template <int R> using DrawPremultiplied = In<Walk::DrawPremultiplied, R>;
template <int R> using DrawCarried = In<Walk::DrawCarried, R>;
template <int R> using DrawWeights = In<Walk::DrawWeights, R>;
template <int R> using DrawOverCandies = In<Walk::DrawOverCandies, R>;

// clang-format off
using SceneKinds = Table<
    Kind<ClockSystem, Stage<60>, Lists<110>, Reset<10>, Sync<100>, StopSounds<20>, DigestLate<10>, DrawFixed<10>>,
    Kind<ShieldTriggerSystem, Stage<40>, Lists<150>, Reset<40>, Sync<80>, Digest<130>, DrawFixed<20>>,
    Kind<HiddenElementSystem, Stage<20>, Lists<70>, Sync<60>, Digest<120>, DrawCarried<20>>,
    Kind<SwitchSystem, Stage<50>, Lists<160>, Reset<50>, Sync<90>, ResumeSounds<20>, DrawPremultiplied<60>>,
    Kind<SpikeSystem, Stage<30>, Lists<40>, Sync<30>, Digest<90>, DrawPremultiplied<30>>,
    Kind<BouncerSystem, Stage<130>, Lists<50>, Sync<40>, Digest<100>, DrawPremultiplied<40>>,
    Kind<AxeSystem, Weights<20>, Stage<80>, Lists<140>, Sync<150>, Digest<20>, DrawWeights<20>>,
    Kind<BombSystem, Weights<10>, Stage<90>, Lists<100>, Sync<70>, Digest<10>, DrawWeights<10>>,
    Kind<LaserSystem, Lists<90>, Sync<170>, DigestLate<30>, DrawOverCandies<10>>,
    Kind<WaterSystem, Stage<110>>,
    Kind<FanSystem, Lists<130>, Sync<130>, DigestLate<20>>,
    Kind<BubbleSystem, Stage<100>, Lists<20>, Sync<10>, Digest<50>, DrawPremultiplied<10>>,
    Kind<SockSystem, Stage<10>, Lists<60>, Sync<50>, Digest<110>, DrawPremultiplied<50>>,
    Kind<PumpSystem, Stage<140>, Lists<30>, Sync<20>, Digest<80>, DrawPremultiplied<20>>,
    Kind<SnailSystem, Stage<120>, Lists<170>, Sync<140>, Digest<60>>,
    Kind<RocketSystem, Stage<70>, Lists<120>, Sync<110>, StopSounds<10>, ResumeSounds<10>, Digest<30>, DrawCarried<10>>,
    Kind<SuperpowerSystem, Reset<20>>,
    Kind<StarSystem, Stage<150>, Lists<10>, Digest<40>>,
    Kind<SnowflakeSystem, Lists<180>, Sync<160>, Digest<70>, DrawOverCandies<20>>,
    Kind<TutorialSystem, Lists<80>, Sync<120>>,
    Kind<Creatures, Lists<190>, Reset<30>, StopSounds<30>>>;
// clang-format on

static_assert(SceneKinds::wellFormed(), "each system in one row, each rank of a walk once");

// The slots of walk W in the walk's order.
template <Walk W> inline constexpr auto walkOrder = SceneKinds::order<W>();

// Every system of table T by value, each in its slot's base: the bases, and so the systems, are
// built in slot order and taken down the other way round.
template <int Slot, class S> struct Held {
    template <class Scene> explicit Held(Scene& scene) : system(scene) {}
    S system;
};
template <class Scene, class T, class Slots = std::make_integer_sequence<int, T::size>> struct KindStorage;
template <class Scene, class T, int... Slot>
struct KindStorage<Scene, T, std::integer_sequence<int, Slot...>> : Held<Slot, typename T::template SystemAt<Slot>>... {
    explicit KindStorage(Scene& scene) : Held<Slot, typename T::template SystemAt<Slot>>(scene)... {}

    template <int I> typename T::template SystemAt<I>& at() { return Held<I, typename T::template SystemAt<I>>::system; }
    template <class Base> void fill(Base** slots) { ((slots[Slot] = &at<Slot>()), ...); }

    // Hook run on each system of walk W, in the walk's order.
    template <Walk W, class Hook> void each(Hook hook) { each<W>(hook, std::make_index_sequence<order<W>.size()>{}); }
    // The same until a hook answers true; true then.
    template <Walk W, class Hook> bool any(Hook hook) { return any<W>(hook, std::make_index_sequence<order<W>.size()>{}); }
    // Hook run on every system in slot order until one answers true; true then.
    template <class Hook> bool anyKind(Hook hook) { return (hook(at<Slot>()) || ...); }

private:
    template <Walk W> static constexpr auto order = T::template order<W>();
    template <Walk W, class Hook, size_t... I> void each(Hook hook, std::index_sequence<I...>)
    {
        (hook(at<order<W>[I]>()), ...);
    }
    template <Walk W, class Hook, size_t... I> bool any(Hook hook, std::index_sequence<I...>)
    {
        return (hook(at<order<W>[I]>()) || ...);
    }
};

// A system that has map tags builds an object of one of them (true); any other tag is not its.
template <class S, class Tag, class Object> auto loadByTag(S& system, const Tag& tag, Object* object, int)
    -> decltype(S::TAGS, bool())
{
    for (const char* mine : S::TAGS) {
        if (tag == mine) {
            system.load(object);
            return true;
        }
    }
    return false;
}
template <class S, class Tag, class Object> bool loadByTag(S&, const Tag&, Object*, long) { return false; }

// A system's stage, which may end the step (true) or not.
template <class S> bool runStage(S& system, float dt, float step)
{
    if constexpr (std::is_same_v<decltype(system.stage(dt, step)), bool>) {
        return system.stage(dt, step);
    } else {
        system.stage(dt, step);
        return false;
    }
}

} // namespace scenekinds

using scenekinds::SceneKinds;
using scenekinds::walkOrder;
