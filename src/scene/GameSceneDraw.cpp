// GameScene: the frame. The scene draws its lists and layers itself, back to front, instead of
// drawing its children: the background, the creatures and the gadgets under the ropes, the grabs
// that hold candies over every other rope, the candies over their ropes, then the gadgets over
// them, cut trails and the layers of effects and interface on top. The systems draw at the places
// of the frame GameSceneStep.cpp gives them. Blending is premultiplied except where a
// layer says otherwise: straight for the grabs, the joining rope and the cut trails, additive for
// the path dots and the second pass of a blinking candy.
//
// Drawing moves a few things to where they are drawn (candies onto their points, carried loads,
// gun cups onto their candies); the step has already put them there, so a frame painted or not
// plays the same.
#include <cmath>

#include "framework/YArray.h"
#include "game/Camera2D.h"
#include "game/PathDrawer.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/Drawing.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "scene/Creatures.h"
#include "scene/Curtains.h"
#include "scene/FireflyTouchableHint.h"
#include "scene/GameScene.h"
#include "scene/SceneBlend.h"
#include "scene/SceneKit.h"

using namespace sceneblend;
using namespace scenekit;

namespace {

void drawIfThere(BaseElement* e)
{
    if (e)
        e->draw();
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
    // The background is most of the frame's pixels. Handing it to GL now lets a software
    // rasteriser's threads paint it while the rest of the frame is still being recorded, instead
    // of starting on the whole frame only when it is presented.
    flushQuadBatch();
    glFlush();

    // 4 to 10: what lies behind every gadget.
    glEnable(GL_BLEND);
    premultiplied();
    drawSystems(DrawPlace::Back);
    Creatures& creatures = system<Creatures>();
    premultiplied();
    drawIfVisible(creatures.basicWumpet());
    drawIfVisible(creatures.farewellAnimation());
    whitenCharacter(creatures.basicWumpet());

    // 11 to 16: paths, the pictures under the grabs, grab backs and the gadgets that stay in place.
    additive();
    drawAll(pathDrawers);
    premultiplied();
    drawSystems(DrawPlace::UnderGrabs);
    straight();
    for (int i = 0; grabs && i < grabs->count(); i++)
        if (Grab* g = grabs->objectAtIndex(i); g && !g->kickable)
            g->drawBack();
    premultiplied();
    drawSystems(DrawPlace::Fixed);
    premultiplied();
    drawIfThere(lowerAnimations);

    // 17 to 22: what carries things, candies onto their points, the grabs of other things and
    // what hangs from them.
    drawSystems(DrawPlace::Carried);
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
    drawSystems(DrawPlace::Weights);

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

    // 24 to 27: the joining rope, the grabs of candies over every rope, and what flies candies.
    drawSystems(DrawPlace::UnderJoiningRope);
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
    drawSystems(DrawPlace::UnderCandies);

    // 28 to 34: candies, then what shows over them.
    if (candiesEnabled) {
        for (int i = 0; candies && i <= 6; i++) {
            Candy* c = candies->objectAtIndex(i);
            if (!c || events.candyAway(i))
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
    drawSystems(DrawPlace::OverCandies);
    for (int i = 0; grabs && i < grabs->count(); i++)
        if (Grab* g = grabs->objectAtIndex(i); g && g->hasSpider)
            g->drawSpider();

    // 35 to 45: effects, trails and the layers over the level.
    drawSystems(DrawPlace::Waves);
    drawIfThere(animations);
    straight();
    drawCuts();
    premultiplied();
    drawIfThere(upperAnimations);
    drawSystems(DrawPlace::Interface);
    drawIfThere(overlayAnimations);
    drawIfVisible(creatures.farewellEffect());
    if (curtains)
        curtains->draw();
    drawSystems(DrawPlace::Hud);
    if (fireflyHint)
        fireflyHint->draw();

    // 46 and 47: outside the camera.
    if (camera)
        camera->cancelCameraTransformation();
    drawIfVisible(creatures.wumpetGlow());
    drawIfVisible(creatures.screenFlash());
}
