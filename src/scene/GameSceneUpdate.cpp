// GameScene: the frame. Until the simulation step comes, a frame advances the scene's own children
// and then makes what a draw would set.
#include "scene/GameScene.h"

void GameScene::update(float dt)
{
    BaseElement::update(dt);
    syncDrawState();
}
