#include "progress/Achievement.h"

namespace {

std::vector<Achievement::Report>& record()
{
    static std::vector<Achievement::Report> reports;
    return reports;
}

// Constant-initialised: the pointers below are valid before any static initialiser runs.
Achievement hoverboarder("acHoverboarder");
Achievement laserBlocked10("acLaserBlocked10");
Achievement starsCollected200("acStarsCollected200");
Achievement flyStars20("acFlyStars20");
Achievement candyDesyncro10("acCandyDesyncro10");
Achievement magnetize100("acMagnetize100");
Achievement tiedTogether("acTiedTogether");
Achievement greetingFeed("acGreetingFeed");
Achievement bombExploded50("acBombExploded50");
Achievement fastTurn("acFastTurn");
Achievement wumpetSwitched20("acWumpetSwitched20");
Achievement hatToHat20("acHatToHat20");
Achievement fullClockCW20("acFullClockCW20");
Achievement fullClockCCW20("acFullClockCCW20");
Achievement boxCompleted[12] = {
    Achievement("acBox01Completed"), Achievement("acBox02Completed"), Achievement("acBox03Completed"),
    Achievement("acBox04Completed"), Achievement("acBox05Completed"), Achievement("acBox06Completed"),
    Achievement("acBox07Completed"), Achievement("acBox08Completed"), Achievement("acBox09Completed"),
    Achievement("acBox10Completed"), Achievement("acBox11Completed"), Achievement("acBox12Completed"),
};
Achievement bubblesPopped50("acBubblesPopped50");
Achievement fans100("acFans100");
Achievement paused200("acPaused200");
Achievement lassoMaster("acLassoMaster");
Achievement ropesCutted500("acRopesCutted500");
Achievement feedFreeze("acFeedFreeze");

} // namespace

Achievement* const acHoverboarder = &hoverboarder;
Achievement* const acLaserBlocked10 = &laserBlocked10;
Achievement* const acStarsCollected200 = &starsCollected200;
Achievement* const acFlyStars20 = &flyStars20;
Achievement* const acCandyDesyncro10 = &candyDesyncro10;
Achievement* const acMagnetize100 = &magnetize100;
Achievement* const acTiedTogether = &tiedTogether;
Achievement* const acGreetingFeed = &greetingFeed;
Achievement* const acBombExploded50 = &bombExploded50;
Achievement* const acFastTurn = &fastTurn;
Achievement* const acWumpetSwitched20 = &wumpetSwitched20;
Achievement* const acHatToHat20 = &hatToHat20;
Achievement* const acFullClockCW20 = &fullClockCW20;
Achievement* const acFullClockCCW20 = &fullClockCCW20;
Achievement* const acBoxCompleted[12] = {
    &boxCompleted[0], &boxCompleted[1], &boxCompleted[2], &boxCompleted[3], &boxCompleted[4],  &boxCompleted[5],
    &boxCompleted[6], &boxCompleted[7], &boxCompleted[8], &boxCompleted[9], &boxCompleted[10], &boxCompleted[11],
};
Achievement* const acBubblesPopped50 = &bubblesPopped50;
Achievement* const acFans100 = &fans100;
Achievement* const acPaused200 = &paused200;
Achievement* const acLassoMaster = &lassoMaster;
Achievement* const acRopesCutted500 = &ropesCutted500;
Achievement* const acFeedFreeze = &feedFreeze;

void Achievement::increment(int n)
{
    record().push_back(Report{name, n});
}

void Achievement::achieve()
{
    record().push_back(Report{name, 0, true});
}

const std::vector<Achievement::Report>& Achievement::reports()
{
    return record();
}

int Achievement::reportedSteps(const std::string& achievement)
{
    int steps = 0;
    for (const Report& r : record()) {
        if (r.name == achievement)
            steps += r.count;
    }
    return steps;
}

int Achievement::unlocks(const std::string& achievement)
{
    int count = 0;
    for (const Report& r : record()) {
        if (r.name == achievement && r.unlocked)
            count++;
    }
    return count;
}

void Achievement::clearReports()
{
    record().clear();
}
