// The packs' leaderboard scores from the save data.
#include "progress/LeaderbordManager.h"
#include "progress/MainPreferences.h"

#include <vector>

bool MainPreferences::packScoreSum(int pack, int& sum)
{
    sum = 0;
    if (pack < 0 || pack >= PACKS_COUNT)
        return false;
    for (int level = 0; level < levelsInPack(pack); level++) {
        const int best = PACK_LEVEL_FAST_ACCESS[pack][level].bestScore;
        // No game makes a score below 0 either: within the bounds the sum cannot overflow.
        if (best < 0 || best > MAX_RECORDED_SCORE)
            return false;
        sum += best;
    }
    return true;
}

void MainPreferences::updateLeaderbord()
{
    if (!isScoresHashOK())
        return;
    std::vector<int> sums;
    for (int pack = 0; pack < PACKS_COUNT; pack++) {
        int sum = 0;
        // A score no game could make stops the walk: this pack and every later one stay unreported.
        if (!packScoreSum(pack, sum))
            break;
        sums.push_back(sum);
    }
    // Together: a first launch gives every leaderboard its first score, each a synced write.
    LeaderbordManager::sharedELM()->reportScoresForPacks(sums);
}
