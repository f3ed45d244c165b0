/*
 * Ties the platform's launch steps, command line and notification callbacks to the game's
 * application and root controller. prepareLevelRun and prepareChallenge fill levelRun_ and
 * challengeOffer_ first; createApplication then copies them into the application, and beginLaunch
 * picks its kind of start from levelRun_.active, so both have to come after the preparation. Once
 * a root exists, status queries and notifications reach the running game through gameRoot(), and
 * whatever needs the root is skipped while there is none. Preparation reports failures on stderr
 * and returns them as exit statuses.
 */
#include "screens/MainAppDelegate.h"

#include "play/HintsFile.h"

#include <cstdio>
#include <iostream>
#include <limits>

#include "framework/ProblemReport.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "progress/Challenge.h"
#include "progress/MainPreferences.h"
#include "progress/PushHandler.h"
#include "platform/host/CommandLine.h"
#include "platform/system/MemorySetup.h"
#include "resources/HeadStart.h"
#include "resources/Packs.h"
#include "resources/YFileMapLoader.h"
#include "scene/CheckedMap.h"
#include "scene/GameScene.h"
#include "scene/MapCheck.h"
#include "scene/MapLint.h"
#include "play/GameController.h"
#include "screens/MainApplication.h"
#include "screens/MainRootController.h"
#include "screens/MenuController.h"
#include "screens/SettingsController.h"

namespace {

// Null while there is no root or when the root is of another class, so callers test the result
// before using it.
MainRootController* gameRoot()
{
    return dynamic_cast<MainRootController*>(Application::sharedRootController());
}

} // namespace

Application* MainAppDelegate::createApplication()
{
    MainApplication* application = MainApplication::alloc();
    // Both copies are made before init, so that they are in place whenever createRootController
    // passes them on to the root.
    application->levelRun = levelRun_;
    application->challengeOffer = challengeOffer_;
    application->init();
    return application;
}

int MainAppDelegate::checkMaps(const std::vector<std::string>& files)
{
    const int result = MapLint::run(files, std::cout);
    YAutoReleasePool::instance()->performAutorelease();
    return result;
}

namespace {

// The map's errors on stderr as the linter says them; true when the scene would load it.
bool mapLoads(const std::string& label, const MapCheck::Result& verdict)
{
    // Problems below Error severity are not printed here, and the printing decides nothing: the
    // answer comes from loadable() alone.
    for (const MapCheck::Problem& p : verdict.problems)
        if (p.severity == MapCheck::Severity::Error)
            std::fprintf(stderr, "%s\n", MapCheck::describe(label, p).c_str());
    return verdict.loadable();
}

// Gives 0 for a run ready to start, 2 when the input cannot be read or found, and 1 when the map's
// check refuses it. The run is reset first and marked active only at the very end, so a failure
// may leave fields filled in but never an active run.
int prepare(const platform::ProgramOptions& options, LevelRun& run)
{
    run = LevelRun();
    if (!options.map.empty()) {
        std::string bytes;
        std::string why;
        if (!MapLint::readFile(options.map, bytes, why)) {
            std::fprintf(stderr, "wumpet: %s: %s\n", options.map.c_str(), why.c_str());
            return 2;
        }
        // The one reading and check of the file: the level run loads this document.
        std::shared_ptr<const CheckedMap> map = CheckedMap::fromBytes(bytes);
        if (!mapLoads(options.map, map->verdict()))
            return 1;
        run.map = map;
        run.fromFile = true;
        run.file = options.map;
        run.label = options.map;
    } else {
        // The command line counts packs and levels from 1, the run from 0: pack 2, level 5 becomes
        // 1 and 4. levelRunStatus adds the 1 back when it prints.
        run.pack = options.levelPack - 1;
        run.level = options.levelIndex - 1;
        run.label = options.level;
        YFileMapLoader* loader = YFileMapLoader::createWithDelegate(nullptr);
        YString* name = loader->getMapName(run.pack, run.level);
        YData* data = name ? loader->getMap(name) : nullptr;
        // Covers both a level the lists do not name and a name for which the loader gives no map.
        if (!data) {
            std::fprintf(stderr, "wumpet: the game's data has no level %s\n", options.level.c_str());
            return 2;
        }
        // Declared outside the block because it has to outlive the collector, whose scope ends
        // before mapLoads prints the errors.
        MapCheck::Result verdict;
        {
            ProblemCollector quiet;
            verdict = MapCheck::checkData(data);
        }
        if (!mapLoads("maps/" + name->asUtf8(), verdict))
            return 1;
    }
    run.record = options.record;
    run.recordPositions = options.recordPositions;
    run.hint = options.hint;
    // The bad play's hints are answered by the stand-in player.
    run.followHint = options.followHint || options.checkPlay;
    run.hintsFile = options.hints;
    // Both checks set checking, but only the bad play sets playsOn. levelRunEnded uses the pair to
    // stop a solution check at the deciding step while a bad play carries on.
    run.checking = options.checkSolutions || options.checkPlay;
    run.playsOn = options.checkPlay;
    run.strictResources = options.checkSolutions || options.checkPlay || options.strictResources;
    // A replay of nothing would wait for a player forever: said now, before any window. A map file
    // plays under the first level's key (pack and level 0), as its recording is kept.
    if (run.hint) {
        HintMap hints;
        if (run.hintsFile.empty())
            HintsFile::loadHints(hints);
        else
            HintsFile::loadFile(run.hintsFile, hints);
        auto it = hints.find({static_cast<unsigned>(run.pack), static_cast<unsigned>(run.level)});
        // An entry with an empty touch list counts as no solution, just like a missing entry.
        if (it == hints.end() || it->second.touches.empty()) {
            std::fprintf(stderr, "wumpet: %s has no recorded solution in %s\n",
                         run.fromFile ? run.file.c_str() : ("level " + options.level).c_str(),
                         run.hintsFile.empty() ? "maps/hints.bin" : run.hintsFile.c_str());
            return 2;
        }
    }
    // Set last, because the other methods take an active run to be completely prepared.
    run.active = true;
    return 0;
}

} // namespace

// An index of 0 is refused along with negative ones, so an accepted name has index 1 or higher. On
// refusal the offer stays as it was; the date is copied without being checked here.
int MainAppDelegate::prepareChallenge(const platform::ProgramOptions& options)
{
    if (ChallengeInfo::indexOf(options.challenge.c_str()) <= 0) {
        std::fprintf(stderr, "wumpet: there is no challenge named \"%s\"\n", options.challenge.c_str());
        return 2;
    }
    challengeOffer_.name = options.challenge;
    challengeOffer_.year = options.challengeYear;
    challengeOffer_.month = options.challengeMonth;
    challengeOffer_.day = options.challengeDay;
    return 0;
}

int MainAppDelegate::prepareLevelRun(const platform::ProgramOptions& options)
{
    const int verdict = prepare(options, levelRun_);
    // Nobody drains the pool before the launch: what the check left there goes now.
    YAutoReleasePool::instance()->performAutorelease();
    return verdict;
}

// Merges two sources: the results the game controller keeps of the last decided attempt, and the
// scene's own standing, which wins once the current attempt is decided. Returns false with the
// line untouched unless a level run is active and the game screen has a scene and holds a level.
bool MainAppDelegate::levelRunStatus(std::string& line)
{
    MainRootController* root = gameRoot();
    GameController* game = root ? root->getGameController() : nullptr;
    if (!levelRun_.active || !game || !game->gameScene || !game->levelHeld)
        return false;
    const GameScene* scene = game->gameScene;
    line = "level " + (levelRun_.fromFile ? levelRun_.label : std::to_string(game->heldPack + 1) + ":" +
                                                                   std::to_string(game->heldLevel + 1));
    // The attempt being played once it is decided, else the latest decided one of this level.
    int outcome = game->lastOutcome;
    int stars = game->lastStars;
    int score = game->lastScore;
    float time = game->lastTime;
    const LevelStanding standing = scene->standing();
    // A decidedStep of 0 means the attempt is still open. After a failed map the scene's standing
    // is passed over and the stored values stand.
    if (standing.decidedStep != 0 && !game->mapFailed) {
        outcome = standing.won ? 1 : 2;
        stars = scene->starsCollected();
        score = standing.score;
        time = standing.decidedTime;
    }
    // Outcome 1 is won and 2 is lost; any other value reads as playing. A win with 3 stars, score
    // 1200 and time 12.3456 adds " won stars 3 score 1200 time 12.346".
    if (outcome == 1) {
        char result[96];
        std::snprintf(result, sizeof result, " won stars %d score %d time %.3f", stars, score, static_cast<double>(time));
        line += result;
    } else {
        line += outcome == 2 ? " lost" : " playing";
    }
    return true;
}

// Status is written only when the result is true. A solution check can end early, at the deciding
// step; the other runs, and a check whose level is not decided yet, end when the root says so.
bool MainAppDelegate::levelRunEnded(int& status)
{
    MainRootController* root = gameRoot();
    if (levelRun_.active && levelRun_.checking && !levelRun_.playsOn && root) {
        // The check wants how the level ended, not the panels after it.
        GameController* game = root->getGameController();
        if (game && game->gameScene && game->levelHeld && game->gameScene->standing().decidedStep != 0) {
            // A lost level also gives 0 here, since only a failed map counts as an error;
            // levelRunStatus tells a win from a loss.
            status = game->mapFailed ? 1 : 0;
            return true;
        }
    }
    if (!levelRun_.active || !root || !root->levelRunEnded)
        return false;
    status = root->levelRunExitStatus;
    return true;
}

void MainAppDelegate::applyLaunchOptions(const platform::ProgramOptions& options)
{
    // Without a root the screen to show and the wait limit are dropped, but the cloud switch below
    // is still carried out.
    MainRootController* root = gameRoot();
    if (root)
        root->menuSide.showOnActivation = options.show;
    // A fixed step waits for every answer anyway: the hand-over waits for the configuration's.
    if (root && options.fixedDt)
        root->configWaitLimit = std::numeric_limits<double>::infinity();
    // The settings' cloud buttons, pressed before anything is shown: a level started from the
    // command line sees the switch too.
    if (!options.cloud.empty())
        SettingsController::switchCloudStorage(options.cloud == "on");
}

void MainAppDelegate::beginLaunch(const platform::ProgramOptions& options)
{
    if (!levelRun_.active)
        HeadStart::begin(options.width * options.height, {PACK_STARTUP, PACK_MENU, PACK_COMMON});
    else
        // No start-up screen: the run is straight into play, and takes memory as play does.
        platform::endLaunchMemory();
}

MainAppDelegate::~MainAppDelegate()
{
    // Also reached after a level run, for which beginLaunch started nothing, so end() has to cope
    // without a begin().
    HeadStart::end();
}

// Leading zeros are kept, so the text is exactly twice as long as the token: the bytes 0x0a 0xf7
// give "0af7", and an empty token gives an empty string.
std::string MainAppDelegate::hexToken(const std::vector<uint8_t>& token)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    for (uint8_t byte : token) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

void MainAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token)
{
    // Stored before the sending, because sendPushRegistrationData is not passed the token.
    if (MainPreferences* preferences = dynamic_cast<MainPreferences*>(Application::sharedPreferences()))
        preferences->setNotificationsToken(YString::createFromStdString(hexToken(token)));
    PushHandler::sendPushRegistrationData();
    if (MainRootController* root = gameRoot())
        root->logPushRegistrationEvent(true);
}

void MainAppDelegate::didFailToRegisterForRemoteNotifications()
{
    if (MainRootController* root = gameRoot())
        root->logPushRegistrationEvent(false);
}

void MainAppDelegate::didReceiveRemoteNotification(YDictionary* userInfo)
{
    PushHandler::processPushPayload(userInfo);
}

void MainAppDelegate::didReceiveLocalNotification(YDictionary* userInfo)
{
    // The id travels as the key of the first pair, not as its value, and later pairs are ignored.
    // It stays -1 when there is no pair, and becomes 0 when the key has no integer form.
    int id = -1;
    YDictionary::KeyValuePair* first = userInfo ? userInfo->firstPair() : nullptr;
    if (first) {
        YValuable* key = dynamic_cast<YValuable*>(first->key);
        YNumber* number = key ? key->YIntValue() : nullptr;
        id = number ? number->intValue() : 0;
    }
    if (MainRootController* root = gameRoot())
        root->processLocalNotification(id);
}

void MainAppDelegate::notificationOpened(const std::string& message, YDictionary* additionalData)
{
    // The additional data is only tested for being there and goes no further; the message is
    // passed on to the root alone.
    std::fprintf(stderr, "push: a notification was opened%s\n",
                 additionalData && additionalData->count() > 0 ? " (with additional data)" : "");
    if (MainRootController* root = gameRoot())
        root->processNotification(message);
}
