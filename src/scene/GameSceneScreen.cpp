// GameScene: what the game screen, the level runs and the checks ask of a level. They reach
// neither the level core nor the systems; these are their only way in.
#include "scene/GameScene.h"

#include "game/DelayedDispatcher.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/elements/Grab.h"
#include "scene/Creatures.h"
#include "scene/Curtains.h"
#include "scene/StarSystem.h"
#include "scene/SuperpowerSystem.h"
#include "scene/GameScreenDelegate.h"
#include "scene/HiddenElementSystem.h"
#include "scene/LaserSystem.h"
#include "scene/SnowflakeSystem.h"

// Gives outer code a narrow way into the level: most methods forward to the system that owns the
// state, while standing copies values from the scene and its systems into one result. That copy
// does not follow later changes, so it has to be asked for again. Calls through the dispatcher,
// curtains and game controller allow for these being null.
LevelStanding GameScene::standing() const
{
    LevelStanding s;
    s.stepCount = stepCount;
    s.levelTime = levelTime;
    s.decidedStep = decidedStep;
    s.decidedTime = decidedTime;
    s.won = levelWon;
    s.score = score;
    s.timeBonus = timeBonus;
    s.starBonus = system<StarSystem>().starBonus();
    s.superpowersUsed = system<SuperpowerSystem>().used();
    s.ropesCut = ropesCut;
    s.chainsCut = chainsCut;
    s.candiesEaten = candiesEaten;
    s.inputLocked = inputLocked;
    s.replayWaiting = replayWaiting;
    return s;
}

void GameScene::cancelDelayedCalls()
{
    // This also drops a pending bombFX, so a bomb that has just exploded gets neither its debris
    // nor its removal from that call.
    if (dispatcher)
        dispatcher->cancelAllDispatches();
}

void GameScene::showCurtains()
{
    if (curtains)
        curtains->show();
}

void GameScene::hideCurtains(bool immediately)
{
    if (curtains)
        curtains->hide(immediately);
}

void GameScene::resumeAfterPause(bool keepTouches)
{
    // The flash exists only at times, hence the null check; one left from before the pause is
    // switched off.
    if (AntimagnetFlash* flash = system<SuperpowerSystem>().antimagnetFlash())
        flash->setIsActive(false);
    if (!keepTouches)
        clearTouches();
    onResume();
    for (int i = 0; grabs && i < grabs->count(); ++i)
        if (Grab* grab = grabs->objectAtIndex(i))
            if (grab->moveLength > 0)
                grab->moveTouchIndex = -1;
}

Wumpet* GameScene::basicWumpet() const
{
    return system<Creatures>().basicWumpet();
}

Wumpet* GameScene::ancestorWumpet() const
{
    return system<Creatures>().ancestorWumpet();
}

// ---- what the game screen asks of one system

int GameScene::getSuperpowerState()
{
    return powers.bits();
}

BaseElement* LevelCore::powersButton() const
{
    // Null without a controller, so callers have to check the result.
    return gameController ? gameController->getSuperpowerButton() : nullptr;
}

bool GameScene::toggleSuperpowers()
{
    return system<SuperpowerSystem>().toggleSuperpowers();
}

bool GameScene::blueStarTaken() const
{
    return system<HiddenElementSystem>().blueStarTaken();
}

int32_t GameScene::starsCollected() const
{
    return system<StarSystem>().starsCollected();
}

BaseElement* GameScene::hudStarsLayer() const
{
    return system<StarSystem>().hudStarsLayer();
}

int32_t GameScene::snowflakesCollected() const
{
    return system<SnowflakeSystem>().snowflakesCollected();
}

void GameScene::fadeOutLaserMusic(float dt)
{
    system<LaserSystem>().fadeOutMusic(dt);
}

void GameScene::setLaserPauseEnabled(bool paused)
{
    system<LaserSystem>().setPauseEnabled(paused);
}
