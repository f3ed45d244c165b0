// One rope step (integration of the inner points and 30 relaxation passes) for ropes of 4, 6, 8, 32
// and 128 points (the levels' ropes have 3 to 8), beside Box2D's b2Rope stepping a rope of the same
// points with 30 iterations.
// The counter "per_point_pass" is the time of one point in one relaxation pass (or b2Rope
// iteration), integration included.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/YAutoReleasePool.h"
#include "game/physics/Bungee.h"

#if __has_include(<box2d/box2d.h>)
#include <box2d/b2_rope.h>
#include <box2d/box2d.h>
#define WUMPET_HAVE_BOX2D 1
#endif

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kPasses = 30;

void reportPerPointPass(benchmark::State& state, int points)
{
    state.counters["per_point_pass"] = benchmark::Counter(
        static_cast<double>(points) * kPasses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A rope hanging from a pinned head, its points 60 px apart along a slant so that every
// constraint works from the first step.
void BM_BungeeStep(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    Bungee* rope = Bungee::alloc();
    rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, 100, 100, nullptr, 100 + 30.0f * (points - 1),
                                              100 + 52.0f * (points - 1), 60.0f * (points - 2));
    rope->head->pin = rope->head->pos;
    if (rope->parts->count() != points)
        state.SkipWithError("the rope has another number of points");
    for (auto _ : state) {
        rope->update(kStep, true);
        benchmark::ClobberMemory();
    }
    reportPerPointPass(state, points);
    rope->release();
    YAutoReleasePool::instance()->performAutorelease();
}
BENCHMARK(BM_BungeeStep)->Arg(4)->Arg(6)->Arg(8)->Arg(32)->Arg(128);

#ifdef WUMPET_HAVE_BOX2D
// bending: whether the per-iteration bending solve of b2Rope's default tuning runs. Without it
// (the spring model with zero stiffness, applied once per step) b2Rope does what our rope does:
// Verlet-like integration and sequential distance projections.
void runB2Rope(benchmark::State& state, bool bending)
{
    const int points = static_cast<int>(state.range(0));
    std::vector<b2Vec2> vertices(points);
    std::vector<float> masses(points, 0.02f);
    for (int i = 0; i < points; ++i)
        vertices[i].Set(30.0f * i, 52.0f * i);
    masses[0] = 0.0f; // held, like our pinned head
    masses[points - 1] = 1.0f;
    b2RopeDef def;
    def.position.Set(100.0f, 100.0f);
    def.vertices = vertices.data();
    def.count = points;
    def.masses = masses.data();
    def.gravity.Set(0.0f, 1568.0f);
    if (!bending) {
        def.tuning.bendingModel = b2_springAngleBendingModel;
        def.tuning.bendStiffness = 0.0f;
    }
    b2Rope rope;
    rope.Create(def);
    const b2Vec2 position(100.0f, 100.0f);
    for (auto _ : state) {
        rope.Step(kStep, kPasses, position);
        benchmark::ClobberMemory();
    }
    reportPerPointPass(state, points);
}

void BM_B2RopeStretchOnly(benchmark::State& state)
{
    runB2Rope(state, false);
}
BENCHMARK(BM_B2RopeStretchOnly)->Arg(8)->Arg(32)->Arg(128);

void BM_B2RopeDefaultTuning(benchmark::State& state)
{
    runB2Rope(state, true);
}
BENCHMARK(BM_B2RopeDefaultTuning)->Arg(8)->Arg(32)->Arg(128);
#endif

} // namespace

BENCHMARK_MAIN();
