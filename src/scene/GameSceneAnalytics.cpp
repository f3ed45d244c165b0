// GameScene: what the level tells analytics and challenges. The level's parameters describe the
// level being played (the game screen adds them to its own level events); the loss event goes out
// after the game screen has heard of the loss; the chains cut on a level go to the active
// challenge at the level's end, won or lost.
#include "framework/Preferences.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "progress/Challenge.h"
#include "scene/GameScene.h"

namespace {

constexpr int CHAINS_CUT_ACTION = 3;
// The second analytics client.
constexpr int LOSS_EVENT_CHANNELS = 2;

void put(YDictionary* d, const char* name, int value)
{
    d->setObjectforKey(YNumber::numberWithInt(value), ascii(name));
}

} // namespace

YDictionary* GameScene::getLevelEventParams()
{
    int pack = 0;
    int level = 0;
    currentPackAndLevel(pack, level);
    YDictionary* params = YDictionary::dictionary();
    put(params, "level", level + 1);
    put(params, "pack", pack + 1);
    params->setObjectforKey(YString::format("%1_%2", level + 1, pack + 1), ascii("level_pack"));
    MainPreferences* preferences = MainPreferences::shared();
    put(params, "best_result", preferences ? preferences->getLevelBestStars(pack, level) : 0);
    put(params, "tries", prefs ? prefs->getIntForKey(YString::format("try%1_%2", level, pack)) : 0);
    return params;
}

void GameScene::postLevelAnalytics()
{
    Rewards* rewards = Rewards::sharedRewards();
    if (chainsCut < 1 || !rewards || !rewards->isChallengeActive())
        return;
    int pack = 0;
    int level = 0;
    currentPackAndLevel(pack, level);
    if (Challenge* challenge = rewards->activeChallenge())
        challenge->onChallengeAction(ChallengeAction{CHAINS_CUT_ACTION, pack, level, chainsCut});
}

void GameScene::logLevelLost()
{
    YDictionary* params = getLevelEventParams();
    params->setObjectforKey(ascii("fail"), ascii("reason"));
    put(params, "result", events.collected());
    put(params, "ropes_cut", ropesCut + chainsCut);
    put(params, "candies_eaten", candiesEaten);
    put(params, "blue_star", blueStarTaken() ? 1 : 0);
    EventLogger::shared()->logEventWithParams(ascii("GAME_LEVEL_COMPLETED"), params, LOSS_EVENT_CHANNELS);
}
