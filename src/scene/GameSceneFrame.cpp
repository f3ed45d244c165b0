// GameScene: drawing. Until the drawing order of the level comes, the scene draws its
// background, every element of its lists, every rope and, last, the cut trails.
#include <GLES2/gl2.h>

#include "game/Camera2D.h"
#include "game/PathDrawer.h"
#include "game/elements/Bubble.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/ShieldTrigger.h"
#include "game/elements/Snail.h"
#include "game/elements/Snowflake.h"
#include "game/elements/Star.h"
#include "game/elements/Wumpet.h"
#include "game/elements/HiddenElement.h"
#include "game/elements/Laser.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Tutorials.h"
#include "game/elements/WaterElement.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Clock.h"
#include "game/gadgets/Fan.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Sock.h"
#include "game/gadgets/Spike.h"
#include "game/physics/Bungee.h"
#include "graphics/element/Image.h"
#include "scene/GameScene.h"


namespace {

template <class T> void drawList(YArray<T>* list)
{
    for (int i = 0; list && i < list->count(); i++)
        if (T* e = list->objectAtIndex(i))
            e->draw();
}

} // namespace

void GameScene::draw()
{
    BaseElement::draw();
    if (water)
        water->drawBack();
    drawList(backTutorialImages);
    drawList(pathDrawers);
    for (BaseElement* e : {static_cast<BaseElement*>(basicSupport), static_cast<BaseElement*>(ancestorSupport),
                           static_cast<BaseElement*>(basicWumpet), static_cast<BaseElement*>(ancestorWumpet)})
        if (e)
            e->draw();
    for (int i = 0; bubbles && i < bubbles->count(); i++)
        if (Bubble* b = bubbles->objectAtIndex(i))
            b->drawBack();
    drawList(fans);
    // Socks are drawn 50 px higher than they stand.
    for (int i = 0; socks && i < socks->count(); i++) {
        if (Sock* s = socks->objectAtIndex(i)) {
            s->y -= 50;
            s->draw();
            s->y += 50;
        }
    }
    drawList(clocks);
    drawList(spikes);
    drawList(bouncers);
    drawList(pumps);
    drawList(shieldTriggers);
    drawList(pauseSwitchers);
    drawList(magnetSwitchers);
    drawList(snowflakes);
    drawList(stars);
    for (int i = 0; grabs && i < grabs->count(); i++)
        if (Grab* g = grabs->objectAtIndex(i))
            g->drawBack();
    // A grab draws its rope between its layers.
    drawList(grabs);
    if (connectingRope)
        connectingRope->draw();
    drawList(candies);
    drawList(bombs);
    drawList(axes);
    drawList(rockets);
    drawList(snails);
    drawList(bubbles);
    drawList(hiddenElements);
    drawList(lasers);
    if (water)
        water->draw();
    drawList(tutorialTexts);
    drawList(tutorialImages);

    // The trails: opaque white, in world points, under straight blending.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    camera->applyCameraTransformation();
    drawCuts();
    camera->cancelCameraTransformation();
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// ---- stand-ins until the gadget handlers come

void GameScene::switchWumpetShield() {}
