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

} // namespace

Achievement* const acHoverboarder = &hoverboarder;
Achievement* const acLaserBlocked10 = &laserBlocked10;

void Achievement::increment(int n)
{
    record().push_back(Report{name, n});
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

void Achievement::clearReports()
{
    record().clear();
}
