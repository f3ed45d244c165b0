/*
 * Maps a pack number to a leaderboard name, then to a service id, and sends scores under that id
 * through SocialGamingNetwork. It also compares a level map's MD5 with the shipped digest. The
 * report methods do not make that check, so a caller has to ask isMapValid before it reports.
 */
#include "progress/LeaderbordManager.h"

#include <vector>

#include "framework/MD5Strings.h"
#include "framework/Preferences.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "progress/SocialGamingNetwork.h"
#include "resources/YFileMapLoader.h"

namespace {

// Indexed by pack number, so the order must follow the packs: moving a name sends a pack's scores
// to another leaderboard.
const char* const NAMES[12] = {
    "middle_ages_lb", "renaissance_lb", "pirate_age_lb", "ancient_egypt_lb", "antiquity_lb", "prehistoric_age_lb",
    "disco_era_lb",   "wild_west_lb",   "asia_lb",       "industrial_lb",    "future_lb",    "universe_lb",
};

} // namespace

LeaderbordManager* LeaderbordManager::sharedELM()
{
    static LeaderbordManager* shared = (new LeaderbordManager())->init();
    return shared;
}

LeaderbordManager* LeaderbordManager::init()
{
    YFileMapLoader* loader = YFileMapLoader::alloc();
    loader->initWithDelegate(nullptr);
    setMapLoader(loader);
    // setMapLoader took its own reference; the one from alloc goes here.
    loader->release();
    return this;
}

LeaderbordManager::~LeaderbordManager()
{
    setMapLoader(nullptr);
}

void LeaderbordManager::setMapLoader(YMapLoader* loader)
{
    // Retained before the old one is released, so setting the current loader again cannot free it.
    if (loader)
        loader->retain();
    if (mapLoader)
        mapLoader->release();
    mapLoader = loader;
}

bool LeaderbordManager::isMapValid(int pack, int level)
{
    // The bounds come before the table lookup, and a level without a digest is invalid before any
    // map is read.
    if (!mapLoader || pack < 0 || pack >= 12 || level < 0 || level >= 20 || !mapsHashes[pack][level][0])
        return false;
    YString* name = mapLoader->getMapName(pack, level);
    YData* map = name ? mapLoader->getMap(name) : nullptr;
    if (!map)
        return false;
    return getMD5(map)->asUtf8() == mapsHashes[pack][level];
}

const char* LeaderbordManager::leaderboardName(int pack)
{
    return pack >= 0 && pack < 12 ? NAMES[pack] : "";
}

std::string LeaderbordManager::leaderboardId(int pack)
{
    if (pack < 0 || pack >= 12)
        return {};
    return Preferences::makeIdText(NAMES[pack], Preferences::ID_TYPE_ACHIEVEMENTS);
}

void LeaderbordManager::reportScoreForPack(int score, int pack)
{
    if (pack >= 0 && pack < 12)
        SocialGamingNetwork::reportScoreForCategory(score, leaderboardId(pack));
}

void LeaderbordManager::reportScoresForPacks(const std::vector<int>& scores)
{
    std::vector<std::pair<std::string, int64_t>> reports;
    for (int pack = 0; pack < int(scores.size()) && pack < 12; pack++)
        reports.emplace_back(leaderboardId(pack), scores[size_t(pack)]);
    SocialGamingNetwork::reportScoresForCategories(reports);
}
