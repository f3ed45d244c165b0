// GameScene: the frame. The scene draws its lists and layers itself, back to front, instead of
// drawing its children: the background, the creatures and the gadgets under the ropes, the grabs
// that hold candies over every other rope, the candies over their ropes and rockets, then stars,
// lasers, water, cut trails and the layers of effects and interface on top. Blending is
// premultiplied except where a layer says otherwise: straight for the grabs, the joining rope and
// the cut trails, additive for the path dots and the second pass of a blinking candy.
//
// Drawing moves a few things to where they are drawn (candies onto their points, flying rockets
// onto their loads, gun cups onto their candies); the step has already put them there, so a frame
// painted or not plays the same.
#include <GLES2/gl2.h>

#include <cmath>

#include "framework/YArray.h"
#include "game/Camera2D.h"
#include "game/PathDrawer.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Laser.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/Drawing.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "platform/gl/GLCalls.h"
#include "scene/Curtains.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/GameScene.h"
#include "scene/SceneKit.h"

using namespace scenekit;

namespace {

const RGBAColor OPAQUE_WHITE{1, 1, 1, 1};

void premultiplied()
{
    glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void straight()
{
    glCalls.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void additive()
{
    glCalls.blendFunc(GL_SRC_ALPHA, GL_ONE);
}

template <class T> void drawEach(YArray<T>* list)
{
    for (int i = 0; list && i < list->count(); i++)
        if (T* e = list->objectAtIndex(i))
            e->draw();
}

void drawIfVisible(BaseElement* e)
{
    if (e && e->visible)
        e->draw();
}

void drawIfThere(BaseElement* e)
{
    if (e)
        e->draw();
}

// The creature's own colour goes back to white once it is drawn: a tint lasts one frame.
void whitenCharacter(Wumpet* creature)
{
    if (creature && creature->currentPack)
        creature->currentPack->color = OPAQUE_WHITE;
}

bool heldByBackGrab(Grab* g)
{
    return g->targetIndex == -1 || g->targetIndex > 2;
}

bool blinking(BaseElement* blink)
{
    YArray<Timeline>* current = blink ? blink->getCurrentTimelines() : nullptr;
    Timeline* first = current ? current->objectAtIndex(0) : nullptr;
    return first && first->state == TIMELINE_PLAYING;
}

} // namespace

void GameScene::draw()
{
    ParticleRandom::Binding decorations(decorationRandom);
    // The level's many small pictures go out in few draw calls.
    QuadBatchScope batch;
    // 1 to 3: the background, in the camera.
    flushQuadBatch();
    glClear(GL_COLOR_BUFFER_BIT);
    if (camera)
        camera->applyCameraTransformation();
    BaseElement::draw();

    // 4 to 10: what lies behind every gadget.
    glEnable(GL_BLEND);
    premultiplied();
    superpowerSystem_.drawLayer();
    premultiplied();
    bubbles.drawBack();
    water.drawBack();
    drawIfVisible(creatures_.ancestorSupport());
    drawIfVisible(creatures_.ancestorWumpet());
    whitenCharacter(creatures_.ancestorWumpet());
    drawIfVisible(creatures_.basicSupport());
    superpowerSystem_.drawAntimagnetFlash();
    drawIfVisible(creatures_.spiralFlash());
    superpowerSystem_.drawAura();
    premultiplied();
    drawIfVisible(creatures_.basicWumpet());
    drawIfVisible(creatures_.farewellAnimation());
    whitenCharacter(creatures_.basicWumpet());

    // 11 to 16: paths, tutorials, grab backs and the gadgets that stay in place.
    additive();
    drawEach(pathDrawers);
    premultiplied();
    tutorials_.drawBack();
    straight();
    for (int i = 0; grabs && i < grabs->count(); i++)
        if (Grab* g = grabs->objectAtIndex(i); g && !g->kickable)
            g->drawBack();
    premultiplied();
    clockSystem_.draw();
    shieldTriggerSystem_.draw();
    premultiplied();
    bubbles.draw();
    pumps.draw();
    spikeSystem_.draw();
    bouncerSystem_.draw();
    socks.draw();
    switchSystem_.draw();
    premultiplied();
    drawIfThere(lowerAnimations);

    // 17: rockets, those flying a candy kept for above the candy's rope.
    rocketSystem_.draw();

    // 18 to 22: hidden elements, candies onto their points, the grabs of other things and what
    // hangs from them.
    hiddenElementSystem_.draw();
    for (int i = 0; candyPoints && i < candyPoints->count(); i++) {
        ConstraintedPoint* p = candyPoints->objectAtIndex(i);
        Candy* c = candies ? candies->objectAtIndex(i) : nullptr;
        if (p && c) {
            c->x = p->pos.x;
            c->y = p->pos.y;
        }
    }
    straight();
    for (int i = 0; grabs && i < grabs->count(); i++)
        if (Grab* g = grabs->objectAtIndex(i); g && !g->kickable && heldByBackGrab(g))
            g->draw();
    for (int i = 0; grabs && i < grabs->count(); i++) {
        Grab* g = grabs->objectAtIndex(i);
        if (!g || !g->kickable)
            continue;
        g->drawBack();
        if (heldByBackGrab(g))
            g->draw();
    }
    premultiplied();
    bombSystem_.draw();
    axeSystem_.draw();
    snails.drawFree();
    stars_.drawInFanStreams();

    // 23: guns face what they hold; a fired cup rides its candy.
    for (int i = 0; grabs && i < grabs->count(); i++) {
        Grab* g = grabs->objectAtIndex(i);
        if (!g || !g->gun)
            continue;
        if (!g->gunFired) {
            ConstraintedPoint* p = LevelBuilder::heldPoint(*this, g->targetIndex);
            if (p && g->gunBarrel)
                g->gunBarrel->rotation = static_cast<float>(
                    std::atan2(static_cast<double>(g->y - p->pos.y), static_cast<double>(g->x - p->pos.x)) * 180.0 /
                    M_PI);
            continue;
        }
        if (g->gunCup && !g->gunCup->isTimelineAtIndexPlaying(2)) {
            ConstraintedPoint* p = getCandyMatPoint(g->targetIndex);
            Candy* c = candies ? candies->objectAtIndex(g->targetIndex) : nullptr;
            BaseElement* picture = c ? c->getChild(CANDY_CHILD_FIRST_HALF) : nullptr;
            if (p) {
                g->gunCup->x = p->pos.x;
                g->gunCup->y = p->pos.y;
                g->gunCup->rotation = g->gunCupRotation + (picture ? picture->rotation : 0) - g->gunCupRotationBase;
            }
        }
        g->drawGunCup();
    }

    // 24 to 27: fans, the joining rope, the grabs of candies over every rope, rockets flying
    // candies.
    fans.draw();
    if (connectingRope) {
        straight();
        connectingRope->draw();
        premultiplied();
    }
    straight();
    for (int i = 0; grabs && i < grabs->count(); i++)
        if (Grab* g = grabs->objectAtIndex(i); g && !heldByBackGrab(g))
            g->draw();
    premultiplied();
    rocketSystem_.drawFlyingCandies();

    // 28 to 34: candies, then what shows over them.
    if (candiesEnabled) {
        for (int i = 0; candies && i <= 6; i++) {
            Candy* c = candies->objectAtIndex(i);
            if (!c || c->teleportSock)
                continue;
            c->draw();
            BaseElement* blink = c->getChild(CANDY_CHILD_BLINK);
            if (blinking(blink)) {
                additive();
                blink->draw();
                premultiplied();
            }
        }
    }
    superpowerSystem_.drawBounceFlash();
    snails.drawOnCandies();
    stars_.drawOutOfFanStreams();
    laserSystem.draw();
    snowflakes_.draw();
    for (int i = 0; grabs && i < grabs->count(); i++)
        if (Grab* g = grabs->objectAtIndex(i); g && g->hasSpider)
            g->drawSpider();
    superpowerSystem_.drawWaves();

    // 35 to 45: water, effects, trails and the layers over the level.
    water.draw();
    drawIfThere(animations);
    straight();
    drawCuts();
    premultiplied();
    drawIfThere(upperAnimations);
    if (switchSystem_.drawWaves())
        premultiplied();
    tutorials_.drawFront();
    superpowerSystem_.drawTutorialAndTip();
    drawIfThere(overlayAnimations);
    drawIfVisible(creatures_.farewellEffect());
    if (curtains)
        curtains->draw();
    stars_.drawHud();
    if (fireflyHint)
        fireflyHint->draw();

    // 46 and 47: outside the camera.
    if (camera)
        camera->cancelCameraTransformation();
    drawIfVisible(creatures_.wumpetGlow());
    drawIfVisible(creatures_.screenFlash());
}
