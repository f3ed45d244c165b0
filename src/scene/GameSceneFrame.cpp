// GameScene: the frame. Until the simulation step, the touch rules and the drawing order of the
// level come, a frame advances the scene's own children, touches do nothing, and the scene draws
// its background, every element of its lists and every rope.
#include "game/PathDrawer.h"
#include "game/physics/Bungee.h"
#include "scene/GameScene.h"

namespace {

template <class T> void drawList(YArray<T>* list)
{
    for (int i = 0; list && i < list->count(); i++)
        if (T* e = list->objectAtIndex(i))
            e->draw();
}

} // namespace

void GameScene::update(float dt)
{
    BaseElement::update(dt);
}

void GameScene::draw()
{
    BaseElement::draw();
    drawList(pathDrawers);
    if (connectingRope)
        connectingRope->draw();
}

bool GameScene::processTouchDown(float x, float y, int touchIndex)
{
    return false;
}

bool GameScene::processTouchUp(float x, float y, int touchIndex)
{
    return false;
}

bool GameScene::processTouchMove(float x, float y, int touchIndex)
{
    return false;
}
