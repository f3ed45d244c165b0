/*
 * Hosts one scene in one view and turns the map loader's answers into a level state. Initialising
 * builds the scene and leaves the state waiting; each map that arrives then moves it to playing or
 * failed. Touches go through ViewController's own handling, and the pack and level numbers come
 * from the map loader.
 */
#include "screens/LevelHostController.h"

#include <cstdio>

#include "framework/YString.h"
#include "graphics/app/View.h"
#include "graphics/element/ActionNames.h"
#include "resources/YMapLoader.h"
#include "game/DelayedDispatcher.h"
#include "progress/PeriodicalUpdateDispatcher.h"
#include "scene/GameScene.h"

LevelHostController* LevelHostController::initWithParentAndPack(ViewController* newParent, int pack)
{
    ViewController::initWithParent(newParent);
    View* view = View::alloc()->init();
    scene = GameScene::alloc();
    scene->initWithPack(pack);
    scene->setGameController(this);
    scene->setName(YString::createWithAscii("gameScene", -1));
    view->addChild(scene);
    addViewwithID(view, VIEW_LEVEL);
    // The controller holds the view from here on, so the reference from alloc is given up. The
    // scene's is kept in the field until dealloc.
    view->release();
    levelState = STATE_WAITING;
    return this;
}

void LevelHostController::dealloc()
{
    releaseAndClear(scene);
    ViewController::dealloc();
}

void LevelHostController::activate()
{
    ViewController::activate();
    showView(VIEW_LEVEL);
}

void LevelHostController::xmlLoaderFinished(XMLNode* root, YString* name, bool ok)
{
    const std::string which = name ? name->asUtf8() : std::string("(no name)");
    // A null root counts as a failure even when `ok` is true, and the scene is then left
    // untouched.
    if (!ok || !root) {
        std::fprintf(stderr, "level: the map %s could not be read\n", which.c_str());
        levelState = STATE_FAILED;
        return;
    }
    // The scene says why it refuses a map.
    levelState = scene->loadMap(root) ? STATE_PLAYING : STATE_FAILED;
    // The periodic update runs only for a map the scene has accepted.
    if (levelState == STATE_PLAYING)
        PeriodicalUpdateDispatcher::sharedInstance()->checkForUpdate();
}

int LevelHostController::getCurrentPack()
{
    // Without a loader, pack and level both read as 0.
    return mapLoader ? mapLoader->getCurrentPack() : 0;
}

int LevelHostController::getCurrentLevel()
{
    return mapLoader ? mapLoader->getCurrentLevel() : 0;
}

void LevelHostController::onLost()
{
    // levelState is not changed here, so getState still answers STATE_PLAYING after a level being
    // played is lost.
    if (scene && scene->dispatcher)
        scene->dispatcher->cancelAllDispatches();
}

bool LevelHostController::touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return ViewController::touchesBeganwithEvent(touches, event);
}

bool LevelHostController::touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return ViewController::touchesMovedwithEvent(touches, event);
}

bool LevelHostController::touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return ViewController::touchesEndedwithEvent(touches, event);
}

bool LevelHostController::touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event)
{
    return ViewController::touchesCancelledwithEvent(touches, event);
}
