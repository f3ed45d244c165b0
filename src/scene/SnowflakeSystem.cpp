/*
 * Puts a level's snowflake in play, lets candies collect it and awards the hat when the season's
 * total is reached. In stage, a touch leads to collectSnowflake, and a flake is dropped from the
 * list once its state reads 2. The level's own count lives here and is weighed against the stored
 * totals in the preferences.
 */
#include "scene/Creatures.h"
#include "scene/SnowflakeSystem.h"

#include "framework/Preferences.h"
#include "framework/XMLNode.h"
#include "game/DelayedDispatcher.h"
#include "game/elements/Candy.h"
#include "game/elements/Snowflake.h"
#include "game/elements/Wumpet.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "progress/MainPreferences.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/GameScreenDelegate.h"
#include "scene/SceneArt.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

void SnowflakeSystem::load(XMLNode* object)
{
    MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs);
    int pack = 0, level = 0;
    const bool playing = scene_.currentPackAndLevel(pack, level);
    // Outside a known pack and level the collected test is skipped, and without the preferences
    // the hat test is, so the snowflake then shows.
    if ((playing && Snowflake::collectedOnLevel(pack, level)) || (preferences && preferences->isThemeHatBought()))
        return;
    list_->addObject(Snowflake::createWithAttributes(object->attributes()));
}

// ---- 45

void SnowflakeSystem::stage(float dt)
{
    YArray<Candy>* candies = core(scene_).candies;
    for (int i = 0, n = list_ ? list_->count() : 0; i < n; i++) {
        Snowflake* flake = list_->objectAtIndex(i);
        if (!flake)
            continue;
        flake->BaseElement::update(dt);
        for (int k = 0; k <= 6; k++) {
            Candy* c = candies->objectAtIndex(k);
            // The state is read afresh for each candy: once collect has moved the flake out of
            // state 0, a second candy touching it in the same step adds nothing.
            if (c && !c->isDisco() && flake->getState() == 0 && objectsIntersect(c, flake))
                collectSnowflake(flake);
        }
    }
    // Walks backward so that a removal shifts only entries already visited.
    for (int i = list_ ? list_->count() - 1 : -1; i >= 0; i--) {
        Snowflake* flake = list_->objectAtIndex(i);
        if (flake && flake->getState() == 2)
            list_->removeObjectAtIndex(i);
    }
}

void SnowflakeSystem::collectSnowflake(Snowflake* flake)
{
    constexpr int SET_FX_SHINE_SNOWFLAKE = 82;
    constexpr int SET_FX_SHINE_HALLOWEEN_PUMPKIN = 83;
    constexpr int SET_SND_SNOW = 179;
    if (!flake)
        return;
    GameScene& s = scene_;
    playSound(SET_SND_SNOW);
    // Collecting and counting come before the checks below, so they happen even without
    // preferences or a game controller.
    flake->collect();
    snowflakesCollected_ += 1;

    MainPreferences* preferences = dynamic_cast<MainPreferences*>(prefs);
    if (!preferences || !core(s).gameController)
        return;
    const int pack = core(s).gameController->getCurrentPack();
    const int level = core(s).gameController->getCurrentLevel();
    // This level's new snowflakes count in place of those stored for it.
    if (preferences->getTotalCollectedSnowflakes() - preferences->getLevelSnowflakes(pack, level) +
            snowflakesCollected_ !=
        MainPreferences::HAT_SNOWFLAKES)
        return;
    // Reached only when the hat is won; on the other paths this method stores nothing. The hat
    // flag then keeps load from adding further snowflakes.
    preferences->setLevelSnowflakes(pack, level, snowflakesCollected_);
    preferences->setThemeHatBought(true);
    const bool halloween = Wumpet::isHalloween();
    FlashAnimation* shine = sceneart::element(halloween ? SET_FX_SHINE_HALLOWEEN_PUMPKIN : SET_FX_SHINE_SNOWFLAKE);
    shine->setAnchors(CENTER);
    shine->setDelegate(core(s).animations);
    // Without a basic creature the shine still plays, at the position it was created with.
    if (s.system<Creatures>().basicWumpet())
        shine->setPos(s.system<Creatures>().basicWumpet()->getPos());
    shine->playTimeline(halloween ? FX_SHINE_HALLOWEEN_PUMPKIN_FX : FX_SHINE_SNOWFLAKE_FX);
    core(s).animations->addChild(shine);
    core(s).dispatcher->callObjectSelectorParamafterDelay(&s, Creatures::playDelayedAnimation,
                                                    Creatures::DELAYED_ANIM_WUMPET_SNOWFLAKE, halloween ? 0.1f : 0.5f);
}

// ---- digest

void SnowflakeSystem::digestCount(StateWriter& w) const
{
    w.i(snowflakesCollected_);
}

void SnowflakeSystem::digest(StateWriter& w) const
{
    w.list("snowflakes", list_, [&w](Snowflake* f) { w.i(f->collectState); });
}
