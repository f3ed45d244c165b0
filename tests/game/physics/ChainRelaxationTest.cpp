// The chain solver relaxes short chains with their positions held in registers and longer ones
// through memory, both overlapping the passes; both must give plain passes' results bit for bit,
// whatever the positions hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/YAutoReleasePool.h"
#include "game/physics/ConstraintSystem.h"

namespace {

// The relaxation alone, without the integration that update runs first.
class RelaxingSystem : public ConstraintSystem {
public:
    Y_OBJECT_ALLOC(RelaxingSystem)
    void relaxAll(int passes) { relax(parts->count(), passes); }
};

std::uint32_t bits(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDenormal = 1.0e-40f;

enum class Input {
    Spread,       // an ordinary rope, stretched and slack by turns
    Coincident,   // every point in one place, links of length 0
    SignedZeros,  // positions of +0 and -0, so that differences are zeros of either sign
    NotFinite,    // one point at NaN, one at infinity
    Denormals,    // positions and lengths among the denormals
    PinnedInside, // pinned points, next to each other, inside the chain
    LinkKinds,    // limits both ways, a second link to the predecessor, a point with no link
    EndsOutside,  // the first and the last point also linked to points outside the list
    EndsShare,    // the same, both ends reaching one outside point
};

struct Case {
    const char* what;
    Input input;
};

// A chain of n points in list order, each linked to its predecessor, made from the input.
struct Chain {
    RelaxingSystem* system = nullptr;
    std::vector<ConstraintedPoint*> outside;

    Chain(Input input, int n)
    {
        system = RelaxingSystem::alloc();
        system->init();
        std::vector<ConstraintedPoint*> points;
        for (int i = 0; i < n; ++i) {
            ConstraintedPoint* p = ConstraintedPoint::create();
            // Weights that make shares of every size, not only 1/2.
            p->setWeight(i % 3 == 0 ? 0.02f : i % 3 == 1 ? 1.0f : 0.37f);
            p->pos = position(input, i);
            points.push_back(p);
            system->addPart(p);
        }
        points[0]->pin = points[0]->pos;
        for (int i = 1; i < n; ++i)
            points[i]->addConstraintwithRestLengthofType(points[i - 1], restLength(input, i), Constraint::DISTANCE);
        switch (input) {
        case Input::PinnedInside:
            if (n > 2) {
                points[1]->pin = points[1]->pos;
                points[2]->pin = Vector{points[2]->pos.x + 3, points[2]->pos.y};
            }
            points[0]->pin = Vector{-1, -1};
            break;
        case Input::LinkKinds:
            for (int i = 1; i < n; ++i) {
                Constraint* c = points[i]->constraints->objectAtIndex(0);
                c->type = i % 4 == 1 ? Constraint::NOT_MORE_THAN : i % 4 == 2 ? Constraint::NOT_LESS_THAN : c->type;
                if (i % 4 == 3)
                    points[i]->addConstraintwithRestLengthofType(points[i - 1], 25, Constraint::NOT_MORE_THAN);
            }
            if (n > 2)
                points[n - 2]->removeConstraints();
            break;
        case Input::EndsOutside:
        case Input::EndsShare: {
            points[0]->pin = Vector{-1, -1};
            for (int k = 0; k < 3; ++k) {
                ConstraintedPoint* p = ConstraintedPoint::create();
                p->pos = Vector{-50.0f + 70.0f * k, 300.0f - 20.0f * k};
                outside.push_back(p);
            }
            outside[2]->pin = outside[2]->pos;
            points[0]->addConstraintwithRestLengthofType(outside[0], 40, Constraint::DISTANCE);
            points[0]->addConstraintwithRestLengthofType(outside[2], 10, Constraint::DISTANCE);
            points[n - 1]->addConstraintwithRestLengthofType(outside[1], 90, Constraint::DISTANCE);
            points[n - 1]->addConstraintwithRestLengthofType(outside[2], 0, Constraint::NOT_MORE_THAN);
            if (input == Input::EndsShare)
                points[n - 1]->addConstraintwithRestLengthofType(outside[0], 20, Constraint::DISTANCE);
            break;
        }
        default:
            break;
        }
    }
    ~Chain() { system->release(); }

    static Vector position(Input input, int i)
    {
        switch (input) {
        case Input::Coincident:
            return Vector{12.5f, -7.25f};
        case Input::SignedZeros:
            return Vector{i % 2 ? -0.0f : 0.0f, i % 3 ? 0.0f : -0.0f};
        case Input::NotFinite:
            return Vector{i == 2 ? kNaN : 10.0f * i, i == 4 ? kInf : 33.0f * i};
        case Input::Denormals:
            return Vector{kDenormal * static_cast<float>(i), -kDenormal * static_cast<float>(i % 3)};
        default:
            return Vector{100.0f + 37.0f * i + (i % 2 ? 11.0f : -6.0f), 50.0f + 61.0f * i * (i % 3 ? 1.0f : 0.5f)};
        }
    }

    static float restLength(Input input, int i)
    {
        switch (input) {
        case Input::Coincident:
        case Input::SignedZeros:
            return 0.0f;
        case Input::Denormals:
            return kDenormal * 3.0f;
        default:
            return i % 2 ? 60.0f : 45.5f;
        }
    }

    // Every position, the outside points' too, as bits.
    std::vector<std::uint32_t> state() const
    {
        std::vector<std::uint32_t> all;
        for (int i = 0; i < system->parts->count(); ++i) {
            all.push_back(bits(system->parts->objectAtIndex(i)->pos.x));
            all.push_back(bits(system->parts->objectAtIndex(i)->pos.y));
        }
        for (ConstraintedPoint* p : outside) {
            all.push_back(bits(p->pos.x));
            all.push_back(bits(p->pos.y));
        }
        return all;
    }
};

TEST(ChainRelaxation, EveryLengthMatchesPlainPassesBitForBit)
{
    const Case cases[] = {
        {"spread", Input::Spread},
        {"coincident, zero lengths", Input::Coincident},
        {"signed zeros", Input::SignedZeros},
        {"NaN and infinity", Input::NotFinite},
        {"denormals", Input::Denormals},
        {"pinned neighbours inside", Input::PinnedInside},
        {"every kind of link", Input::LinkKinds},
        {"both ends linked outside", Input::EndsOutside},
        {"both ends linked to one outside point", Input::EndsShare},
    };
    // Lengths on both sides of those held in registers; a few passes make chains longer than the
    // pass count.
    for (const Case& c : cases) {
        for (int n = 1; n <= 12; ++n) {
            for (int passes : {2, 3, 30}) {
                Chain solved(c.input, n);
                Chain byHand(c.input, n);
                solved.system->relaxAll(passes);
                for (int pass = 0; pass < passes; ++pass)
                    for (int i = 0; i < n; ++i)
                        byHand.system->parts->objectAtIndex(i)->satisfyConstraints();
                EXPECT_EQ(byHand.state(), solved.state())
                    << c.what << ", " << n << " points, " << passes << " passes";
            }
        }
    }
    YAutoReleasePool::instance()->performAutorelease();
}

TEST(ChainRelaxation, RepeatedStepsOfAStretchedRopeStayIdentical)
{
    // Many steps, so that the positions wander through every sign and size of difference.
    for (int n = 2; n <= 10; ++n) {
        Chain solved(Input::EndsOutside, n);
        Chain byHand(Input::EndsOutside, n);
        solved.system->relaxationTimes = 30;
        for (int step = 0; step < 40; ++step) {
            solved.system->update(1.0f / 60);
            for (int i = 0; i < n; ++i)
                byHand.system->parts->objectAtIndex(i)->update(1.0f / 60);
            for (int pass = 0; pass < 30; ++pass)
                for (int i = 0; i < n; ++i)
                    byHand.system->parts->objectAtIndex(i)->satisfyConstraints();
        }
        EXPECT_EQ(byHand.state(), solved.state()) << n << " points";
    }
    YAutoReleasePool::instance()->performAutorelease();
}

} // namespace
