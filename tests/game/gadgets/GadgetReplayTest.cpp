// Replays: every gadget run twice from the same decoration seed ends in the same state, bit for
// bit; the seed reaches only decoration (the sock's pulse, the axe's blade).
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/gadgets/Spike.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/element/Image.h"
#include "GadgetFixture.h"

namespace {

using namespace gadgettest;

// Wraps a path string in an autoreleased node with fixed speeds of 45.5 and 33, so the pump, the
// sock and the spike in the replay differ in their path alone.
XMLNode* pathNode(const char* path)
{
    XMLNode* n = XMLNode::allocAndAutorelease();
    n->init();
    n->setAttribute(YString::createWithAscii("path", -1), YString::createWithAscii(path, -1));
    n->setAttribute(YString::createWithAscii("moveSpeed", -1), YString::createWithAscii("45.5", -1));
    n->setAttribute(YString::createWithAscii("rotateSpeed", -1), YString::createWithAscii("33", -1));
    return n;
}

// The two lists stay apart because the tests expect different things of them: rules must match
// whatever the seed, decoration must match for equal seeds and differ for others.
struct Outcome {
    std::vector<float> rules;      // what the scene's rules read
    std::vector<float> decoration; // what only shows
};

// Builds a fresh world, puts one gadget of each kind in it, runs a fixed script of touches and
// updates, then copies the end state out. The script depends on the step number alone, so the seed
// is the one input that can change the result.
Outcome play(uint64_t seed)
{
    // The world comes before the gadgets: it installs their art and seeds the decoration stream
    // that the sock's pulse draws from.
    GadgetWorld world(true, seed);
    Fan* fan = Fan::createNew(-30, 120, 250);
    fan->x = 200;
    fan->y = 300;
    Rocket* rocket = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, 10);
    rocket->x = 300;
    rocket->y = 300;
    // The rocket follows its point, so the point needs the same start position. The gap to prevPos
    // is its motion per step, here (2.5, -1).
    rocket->point->pos = Vector{300, 300};
    rocket->point->prevPos = Vector{297.5f, 301};
    Pump* pump = Pump::createWithResID(SET_IMG_OBJ_PUMP);
    pump->x = 100;
    pump->y = 100;
    pump->parseMover(pathNode("RC40"));
    Sock* sock = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    sock->createAnimations();
    sock->x = 400;
    sock->y = 500;
    sock->parseMover(pathNode("80,30,0,60"));
    Spike* spike = Spike::createWithPosXYWidthAngle(150, 600, 3, 17.5);
    spike->parseMover(pathNode("0,90"));
    Bouncer* bouncer = Bouncer::createWithPosXYWidthAngle(450, 700, 2, -12.25);
    // Starts the counting window by hand; left at zero it would stay idle and the replay would not
    // cover it.
    bouncer->bounceWindow = 0.5f;
    Axe* axe = Axe::createWithParams(SET_IMG_OBJ_AXE, 0, 320, 200);
    // Gives the axe a motion of (2, -3) in its first step.
    axe->point->prevPos = Vector{318, 203};
    Bomb* bomb = Bomb::createWithParams(SET_IMG_OBJ_BOMB, 0, 520, 200);
    Clock* clock = Clock::createWithResIDQuad(SET_IMG_OBJ_CLOCK, 0);

    fan->handleTouch(Vector{200, 200});
    // 240 steps of a sixtieth of a second make four seconds, enough for the drag, the rocket's
    // snap and the teleport to play out.
    for (int i = 0; i < 240; i++) {
        // Twenty moves slide the touch from x = 200 to 200 + 3.7 * 19 = 270.3, level and 100 px
        // above the fan's centre.
        if (i < 20)
            fan->handleRotate(Vector{200.0f + 3.7f * float(i), 200});
        if (i == 20) {
            fan->handleRotateFinal(Vector{0, 0});
            fan->endTouch();
        }
        // Press, move and release fall within one step, so the snap turn is played by the updates
        // that follow.
        if (i == 100) {
            rocket->handleTouch(Vector{300, 200});
            rocket->handleRotate(Vector{371, 229});
            rocket->handleRotateFinal(Vector{0, 0});
        }
        // Target and speed are set first because the call is handed nothing but the bomb.
        if (i == 150) {
            bomb->teleportTarget = sock;
            bomb->teleportSpeed = 431.7f;
            Bomb::teleport(nullptr, bomb);
        }
        fan->advanceTurn(kStep);
        rocket->update(kStep, kStep, false);
        rocket->updateRotation();
        pump->update(kStep, kStep);
        // The mover is held in one step of three, so the replay covers the sock's update both with
        // and without it.
        sock->update(kStep, kStep, i % 3 != 0);
        spike->update(kStep, kStep, true);
        bouncer->update(kStep, kStep, true);
        axe->update(kStep, kStep, true);
        bomb->update(kStep, kStep, true);
        clock->update(kStep, kStep);
    }

    Outcome r;
    // Values are compared by position, so both runs must append them in the same order.
    auto add = [&r](std::initializer_list<float> values) { r.rules.insert(r.rules.end(), values); };
    add({fan->rotation, fan->destAngle, fan->startAngle, fan->dragAngle, fan->intersect(260, 120) ? 1.0f : 0.0f});
    add({rocket->x, rocket->y, rocket->rotation, rocket->bodyStart.x, rocket->bodyEnd.y, rocket->point->pos.x});
    add({pump->x, pump->y, pump->rotation, pump->bodyStart.x, pump->bodyEnd.y});
    add({sock->x, sock->y, sock->rotation, sock->entryQuad[0].x, sock->entryQuad[3].y});
    add({spike->x, spike->y, spike->collisionQuad[1].x, spike->collisionQuad[2].y});
    add({bouncer->bounceWindow, bouncer->collisionQuad[0].x, float(bouncer->bounceCount)});
    add({axe->point->pos.x, axe->point->pos.y, axe->point->prevPos.y});
    add({bomb->point->pos.x, bomb->point->pos.y, bomb->point->v.y});
    r.decoration = {sock->pulse->color.a, axe->spinner->rotation};
    return r;
}

// Compares bytes, not values: 0.0 and -0.0 count as different, while two NaNs with equal bits
// count as the same.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    // The size test comes first and keeps memcmp from reading past the shorter list.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The first run's world is gone before the second begins, so a difference here means that state
// outlived it or that something drew from outside the seeded stream.
TEST(GadgetReplay, TheSameSeedGivesTheSameStateBitForBit)
{
    const Outcome first = play(5);
    const Outcome second = play(5);
    EXPECT_TRUE(sameBits(first.rules, second.rules));
    EXPECT_TRUE(sameBits(first.decoration, second.decoration));
}

TEST(GadgetReplay, AnotherSeedChangesOnlyDecoration)
{
    const Outcome a = play(5);
    const Outcome b = play(6);
    EXPECT_TRUE(sameBits(a.rules, b.rules)) << "the rules never read a random draw";
    // One differing value, the pulse's alpha or the blade's rotation, is enough to make the lists
    // unequal.
    EXPECT_FALSE(sameBits(a.decoration, b.decoration));
}

} // namespace
