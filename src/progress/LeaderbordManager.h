#pragma once
// A leaderboard per pack on the game service, scored with the sum of the pack's best scores, and
// the check that a level's map is the one shipped: a score won on a changed map is never reported.
// Main thread only.
#include <string>
#include <vector>

class YMapLoader;

// MD5 of each shipped level map, [pack][level]; "" where the bundle has no such level. Generated
// from the maps at build time.
extern const char* const mapsHashes[12][20];

class LeaderbordManager {
public:
    static LeaderbordManager* sharedELM();
    // A new map loader over the bundle's maps.
    LeaderbordManager* init();
    ~LeaderbordManager();

    // The level's map reads and has the shipped digest.
    bool isMapValid(int pack, int level);
    // Pack 0 to 11 only.
    void reportScoreForPack(int score, int pack);
    // The scores of packs 0, 1, ... in order, reported together; past pack 11 none.
    void reportScoresForPacks(const std::vector<int>& scores);
    // The game service id of a pack's leaderboard; "" outside the packs.
    static std::string leaderboardId(int pack);
    static const char* leaderboardName(int pack);

    // The loader whose maps are checked (retained); for a test's maps.
    void setMapLoader(YMapLoader* loader);

private:
    YMapLoader* mapLoader = nullptr;
};
