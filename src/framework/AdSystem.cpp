/*
 * Holds the single ad policy object of the process and passes it each reported event; the banner
 * calls are stubs with fixed answers.
 */
#include "framework/AdSystem.h"

#include <memory>

namespace {

std::unique_ptr<AdLogic>& installed()
{
    static std::unique_ptr<AdLogic> current;
    return current;
}

} // namespace

namespace AdSystem {

void setup(AdLogic* newLogic)
{
    installed().reset(newLogic);
}

AdLogic* logic()
{
    return installed().get();
}

int event(int event)
{
    // With no policy set up, the event is dropped.
    if (AdLogic* policy = logic(); policy && policy->adInterstitialStatus(event) == 5)
        policy->showHouseInterstitial();
    return 0;
}

void hideBanner() {}

void disableAds() {}

int bannerHeight()
{
    return 0;
}

bool popShouldCallResume(int)
{
    return false;
}

} // namespace AdSystem
