// GameScene: the stars and snowflakes of the fourth pass, one creation rule each.
#include "framework/XMLNode.h"
#include "game/elements/Snowflake.h"
#include "game/elements/Star.h"
#include "progress/MainPreferences.h"
#include "scene/GameScene.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::attr;
using scenekit::floatPosition;

namespace {

void place(GameObject* o, Vector at)
{
    o->x = at.x;
    o->y = at.y;
}

} // namespace

// ---- stars, snowflakes

void GameScene::loadStar(XMLNode* object)
{
    Star* star = Star::createWithResID(SET_IMG_STAR_IDLE);
    star->timeout = object->floatAttr(attr("timeout"));
    place(star, floatPosition(object));
    star->parseMover(object);
    finishMover(star->mover, object);
    star->createAnimations(levelRandom);
    star->bb = Rectangle{44, 40, 55, 55};
    star->update(0, 0, true, true);
    star->showBB = false;
    stars->addObject(star);
    calculateTopLeft(star);
}

void GameScene::loadSnowflake(XMLNode* object)
{
    MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs);
    int pack = 0, level = 0;
    const bool playing = currentPackAndLevel(pack, level);
    if ((playing && Snowflake::collectedOnLevel(pack, level)) || (preferences && preferences->isThemeHatBought()))
        return;
    snowflakes->addObject(Snowflake::createWithAttributes(object->attributes()));
}
