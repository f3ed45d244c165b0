// Gadgets drawn on the headless canvas against pixels worked out by hand: one pixel is 10 logical
// units, pixel (i, j) samples the logical point (10 i + 5, 10 j + 5). Also every gadget built,
// stepped and drawn without its art.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
#include "support/CanvasTest.h"
#include "support/GlobalServices.h"

namespace {

using namespace gadgettest;
using testsupport::Pixel;

// This is the grey the canvas starts with, 0.2 × 255 = 51. The fixture's constructor and the
// gl.clear calls in the tests use the same 0.2, and all of them have to change together.
const Pixel kBackground = {51, 51, 51, 255};

class GadgetDrawing : public testsupport::CanvasTest {
protected:
    GadgetDrawing() : CanvasTest(0.2f) {}

    // No pixel of the canvas differs from the background.
    int changedPixels()
    {
        int changed = 0;
        for (int j = 0; j < gl.height(); j++) {
            for (int i = 0; i < gl.width(); i++) {
                const Pixel p = gl.pixel(i, j);
                // A difference of 1 per channel is taken as rounding. Alpha is not compared, so
                // the count is of pixels whose visible colour changed.
                if (std::abs(p.r - kBackground.r) > 1 || std::abs(p.g - kBackground.g) > 1 ||
                    std::abs(p.b - kBackground.b) > 1)
                    changed++;
            }
        }
        return changed;
    }
};

TEST_F(GadgetDrawing, AFanOfReach300DrawsItsConeOutFromItsPosition)
{
    GadgetWorld world;
    Fan* f = Fan::createNew(0, 60, 300); // blowing up, 30 degrees either side, up to y 180
    f->x = 320;
    f->y = 480;
    f->draw();
    const Pixel cone = quadColour(SET_IMG_OBJ_FAN, 3);
    // At y 325 the cone is 155 px above the fan, so its half width is 155 × tan 30 = 89.5 and its
    // left edge lies at x 230.5. The sample at 245 is inside it and the one at 225 outside.
    expectPixel(cone, 32, 40, "just above the fan (325, 405)");
    expectPixel(cone, 32, 19, "near the reach (325, 195)");
    expectPixel(cone, 24, 32, "inside the left edge (245, 325)");
    expectPixel(kBackground, 22, 32, "outside the left edge (225, 325)");
    expectPixel(kBackground, 32, 17, "past the reach (325, 175)");
    expectPixel(kBackground, 32, 50, "behind the fan (325, 505)");

    // Turned a quarter: it blows right.
    gl.clear(0.2f, 0.2f, 0.2f, 1);
    f->rotation = 90;
    f->draw();
    expectPixel(cone, 50, 48, "(505, 485) in the turned cone");
    expectPixel(kBackground, 32, 40, "(325, 405) now outside");
}

TEST_F(GadgetDrawing, ASockAndAnAxeDrawNothingOfTheirOwnQuad)
{
    GadgetWorld world;
    Sock* s = Sock::createWithResID(SET_IMG_OBJ_PORTAL); // 125 × 115, hanging from (320, 480)
    s->x = 320;
    s->y = 480;
    s->draw();
    EXPECT_EQ(0, changedPixels()) << "the sock's look is its children";

    // An axe on the bomb's 60 × 60 art: only its three small pieces show.
    Axe* a = Axe::createWithParams(SET_IMG_OBJ_BOMB, 0, 320, 480);
    a->draw();
    expectPixel(kBackground, 29, 45, "(295, 455): the own quad's corner");
    expectPixel(quadColour(SET_IMG_OBJ_AXE, 0), 33, 49, "(335, 495): the handle, 10 px right of and below the point");

    // Drawn where its point is.
    gl.clear(0.2f, 0.2f, 0.2f, 1);
    // Only the physics point is moved. draw must copy it into x and y first, or the pieces would
    // appear at the old place.
    a->point->pos = Vector{200, 300};
    a->draw();
    EXPECT_EQ(200, a->x);
    expectPixel(quadColour(SET_IMG_OBJ_AXE, 0), 21, 31, "(215, 315): the handle about the moved point");
    expectPixel(kBackground, 33, 49, "(335, 495): nothing left behind");
}

TEST_F(GadgetDrawing, TheClockHandTurnedAQuarterLandsWhereItsPivotPutsIt)
{
    GadgetWorld world;
    Clock* c = Clock::createWithResIDQuad(SET_IMG_OBJ_CLOCK, 0);
    c->x = 320;
    c->y = 480;
    const Pixel face = quadColour(SET_IMG_OBJ_CLOCK, 0);
    const Pixel hand = quadColour(SET_IMG_OBJ_CLOCK, 1);
    // The hand is a child of the face and is drawn over it. Its foot is at 480 + 39 = 519 and its
    // top 151 higher at 368; its width of 71 is centred on 320.
    c->draw();
    // Upright the hand covers x 284.5..355.5, y 368..519.
    expectPixel(hand, 31, 37, "(315, 375): the hand pointing up");
    expectPixel(face, 42, 47, "(425, 475): the face");

    // Turned 90 degrees about (322, 480): x 283..434, y 442.5..513.5.
    gl.clear(0.2f, 0.2f, 0.2f, 1);
    // Seen from the pivot, the upright hand spans x -37.5 to 33.5 and y -112 to 39. A quarter-turn
    // clockwise takes (x, y) to (-y, x), so it then spans x -39 to 112 and y -37.5 to 33.5, which
    // are the ranges given above.
    c->hand->rotation = 90;
    c->draw();
    expectPixel(hand, 42, 47, "(425, 475): the hand pointing right");
    expectPixel(face, 43, 47, "(435, 475): past its tip");
    expectPixel(face, 31, 37, "(315, 375): no hand above any more");
    expectPixel(hand, 29, 50, "(295, 505): its foot, left of the pivot");
    expectPixel(face, 29, 51, "(295, 515): just below it");
}

TEST_F(GadgetDrawing, EveryGadgetIsBuiltSteppedAndDrawnWithoutItsArt)
{
    // With false the world comes up without the gadgets' art, so everything below has no pictures
    // to work with.
    GadgetWorld world(false);
    Fan* fan = Fan::createNew(45, 120, 200);
    Rocket* rocket = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, 10);
    Pump* pump = Pump::createWithResID(SET_IMG_OBJ_PUMP);
    Sock* sock = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
    // Called although there is nothing to animate; the spiral and the glow must then stay null,
    // and every later use of the sock has to allow for that.
    sock->createAnimations();
    Spike* spike = Spike::createWithPosXYWidthAngle(100, 100, 3, 30);
    Bouncer* bouncer = Bouncer::createWithPosXYWidthAngle(100, 100, 2, 30);
    Axe* axe = Axe::createWithParams(SET_IMG_OBJ_AXE, 0, 100, 100);
    Bomb* bomb = Bomb::createWithParams(SET_IMG_OBJ_BOMB, 0, 100, 100);
    Clock* clock = Clock::createWithResIDQuad(SET_IMG_OBJ_CLOCK, 0);
    ASSERT_NE(nullptr, spike);
    ASSERT_NE(nullptr, bouncer);
    EXPECT_EQ(nullptr, sock->spiral);
    EXPECT_EQ(nullptr, sock->glow);
    EXPECT_EQ(0, spike->width);

    // These calls ask for animations and turns on gadgets whose pieces may not exist; each must
    // pass without effect on the canvas.
    spike->playBoundsAnim(3);
    axe->playBoundsAnim(1);
    bouncer->playTimeline(0);
    rocket->handleRotateFinal(Vector{0, 0});
    fan->setDestAngle(135);
    // 60 steps are one second, enough for the fan's 90 degrees from 45 to 135. The last check of
    // the test relies on this: the turn works the same without art.
    for (int i = 0; i < 60; i++) {
        fan->advanceTurn(kStep);
        rocket->update(kStep, kStep, false);
        rocket->updateRotation();
        pump->update(kStep, kStep);
        sock->update(kStep, kStep, true);
        spike->update(kStep, kStep, true);
        bouncer->update(kStep, kStep, true);
        axe->update(kStep, kStep, true);
        bomb->update(kStep, kStep, true);
        clock->update(kStep, kStep);
    }
    rocket->stopAnimation();
    fan->playSound();
    // This sock has no glow, so the teleport must manage without the flash it normally starts at
    // the exit.
    axe->teleportTarget = sock;
    Axe::teleport(nullptr, axe);
    BaseElement* all[] = {fan, rocket, pump, sock, spike, bouncer, axe, bomb, clock};
    for (BaseElement* e : all)
        e->draw();
    EXPECT_EQ(0, changedPixels());
    EXPECT_EQ(135, fan->rotation);
}

TEST_F(GadgetDrawing, NothingCrashesWithoutAResourceOrSoundManager)
{
    {
        // The inner block limits how long the null managers are in place; they are set before the
        // first gadget is created, so construction, sound and drawing all run without them.
        testsupport::GlobalServices without;
        without.setResourceMgr(nullptr);
        without.setSoundMgr(nullptr);
        Fan* fan = Fan::createNew(0, 90, 150);
        fan->playSound();
        Rocket* rocket = Rocket::createWithResIDQuad(SET_IMG_OBJ_ROCKET, 10);
        // Stopping must work although no sound manager exists and no flight was started.
        rocket->stopAnimation();
        Sock* sock = Sock::createWithResID(SET_IMG_OBJ_PORTAL);
        sock->createAnimations();
        fan->draw();
        rocket->draw();
        sock->draw();
    }
    // Counted after the block has ended: none of the three draws may have left a mark.
    EXPECT_EQ(0, changedPixels());
}

} // namespace
