/*
 * Chooses the banner a curtain shows from the base class's list, by giving each showable banner as
 * many turns in a row as its weight. The rotation lives in currentIndex and currentWeightCount:
 * iterateBanner advances and saves them, while paging and skipping change them in memory only. An
 * index of -1 means that no showable banner has weight. Forcing runs beside the rotation: the feed
 * names a banner, shouldForce tests the launch, getForcedBanner hands it out and setForceShowed
 * ends it until the next session.
 */
#include "promo/CurtainBannerSystem.h"
#include "promo/FeedXml.h"

#include <string>

#include "framework/Preferences.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"

namespace {

// The location ends the key, so each location keeps its own rotation: location 2 uses
// KEY_CURRENT_BANNER_ID_0_2.
YString* indexKey(int location)
{
    return YString::createFromStdString("KEY_CURRENT_BANNER_ID_0_" + std::to_string(location));
}

YString* weightKey(int location)
{
    return YString::createFromStdString("KEY_CURRENT_WEIGHT_0_" + std::to_string(location));
}

} // namespace

CurtainBannerSystem* CurtainBannerSystem::initWithLocation(BannerSystemLocation where)
{
    initWithTypeLocation(BANNER_SYSTEM_CURTAIN, where);
    curtainSessions = 1;
    forceShowed = false;
    currentIndex = prefs ? prefs->getIntForKey(indexKey(where)) : 0;
    if (currentIndex > count())
        currentIndex = 0;
    currentWeightCount = prefs ? prefs->getIntForKey(weightKey(where)) : 0;
    // Needs the saved index and count read above. Creating the system thus uses up one turn of the
    // rotation.
    iterateBanner();
    forceShowId = forcedBannerId = -1;
    return this;
}

void CurtainBannerSystem::cacheWithXMLNode(XMLNode* root)
{
    currentBanner = nullptr; // the old list goes
    BaseBannerSystem::cacheWithXMLNode(root);
    // Told after the base class has taken the new list, so the answer counts the new banners.
    if (delegate)
        delegate->bannerSystemUpdated(canChangeBanner());
    if (XMLNode* sessions = feedChild(root, "bms_game_parameter_curtain_sessions"))
        curtainSessions = feedInteger(sessions->text);
    XMLNode* force = feedChild(root, "forceshow");
    if (force && force->text && force->text->length() > 0) {
        // The added commas make whole items match: "12,7" becomes ",12,7,", in which id 2 is not
        // found. The first match in the banner list's order wins, not the first in the feed's
        // text.
        const std::string items = "," + force->text->asUtf8() + ",";
        for (int i = 0; i < count(); ++i) {
            BaseBanner* banner = bannerAt(i);
            if (items.find("," + std::to_string(banner->id) + ",") != std::string::npos) {
                forceShowId = feedInteger(force->stringAttr(YString::createWithAscii("id", -1)));
                forcedBannerId = banner->id;
                break;
            }
        }
    }
}

bool CurtainBannerSystem::hasBannersToShow() const
{
    for (int i = 0; i < count(); ++i)
        if (showable(bannerAt(i)))
            return true;
    return false;
}

// An index past the end, as after a shorter list arrives, restarts at 0. The -1 left by
// iterateBanner gives null.
BaseBanner* CurtainBannerSystem::getCurrentBanner()
{
    if (currentIndex >= count())
        currentIndex = 0;
    if (currentIndex < 0 || count() == 0)
        return nullptr;
    currentBanner = bannerAt(currentIndex);
    return currentBanner;
}

bool CurtainBannerSystem::canChangeBanner() const
{
    int showables = 0;
    for (int i = 0; i < count() && showables < 2; ++i)
        if (showable(bannerAt(i)))
            ++showables;
    return showables > 1;
}

void CurtainBannerSystem::step(int direction)
{
    if (!canChangeBanner())
        return;
    const int n = count();
    const int start = currentIndex < 0 || currentIndex >= n ? 0 : currentIndex;
    int index = start;
    do {
        // Adding n keeps the remainder from going negative: from index 0 of 4, a step back gives
        // (0 - 1 + 4) % 4 = 3. Coming round to the start ends the loop.
        index = (index + direction + n) % n;
    } while (index != start && !showable(bannerAt(index)));
    currentIndex = index;
}

void CurtainBannerSystem::showNextBanner()
{
    step(1);
}

void CurtainBannerSystem::showPrevBanner()
{
    step(-1);
}

void CurtainBannerSystem::skipBanner()
{
    const int n = count();
    if (n == 0)
        return;
    // The next banner begins its full run of turns.
    currentWeightCount = 0;
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        any = bannerAt(i)->weight >= 1 && showable(bannerAt(i));
    // Without a showable banner of weight 1 or more, the loop below would never end.
    if (!any)
        return;
    if (currentIndex < 0)
        currentIndex = 0;
    do {
        currentIndex = (currentIndex + 1) % n;
    } while (!(getCurrentBanner()->weight >= 1 && showable(getCurrentBanner())));
}

// With s = 3 the rule holds in launches 3, 6 and 9, where (t - 2) % 3 is 1. With s = 0 only launch
// 3 fits. A remainder by 1 is always 0, so s = 1 has its own test: every launch except 1 and 2.
bool CurtainBannerSystem::forcedInLaunch(int t, int s)
{
    if (s == 1 && t != 1 && t != 2)
        return true;
    const int r = s == 0 ? t - 2 : (t - 2) % s;
    return r == 1;
}

// Only asks; the banner stays due until setForceShowed is called.
bool CurtainBannerSystem::shouldForce() const
{
    if (forceShowId == -1 || forcedBannerId == -1 || forceShowed)
        return false;
    const int launch = prefs ? prefs->getTimesPlayed() : 0;
    return forcedInLaunch(launch, curtainSessions);
}

BaseBanner* CurtainBannerSystem::getForcedBanner()
{
    if (forceShowId == -1 || forcedBannerId == -1 || forceShowed)
        return nullptr;
    for (int i = 0; i < count(); ++i) {
        BaseBanner* banner = bannerAt(i);
        // The banner may have gone from the list or become invalid since the feed named it, so
        // both are tested again.
        if (banner->id == forcedBannerId && banner->checkValid()) {
            banner->forced = true;
            return banner;
        }
    }
    return nullptr;
}

void CurtainBannerSystem::setForceShowed()
{
    if (forceShowId != -1)
        forceShowed = true;
}

// Takes one turn. With showable weights 2 and 1, starting from zero, successive calls choose 0, 0,
// 1, 0, 0, 1: the third call finds the count at 2, moves on and starts the count again.
void CurtainBannerSystem::iterateBanner()
{
    const int n = count();
    if (n == 0)
        return;
    if (currentIndex >= n || currentIndex < 0) {
        currentIndex = 0;
        currentWeightCount = 0;
    }
    int total = 0;
    for (int i = 0; i < n; ++i)
        if (showable(bannerAt(i)))
            total += bannerAt(i)->weight;
    // Leaves before the search below, which needs a showable banner with weight to stop at. The
    // saved rotation is not overwritten.
    if (total < 1) {
        currentIndex = -1;
        return;
    }
    while (true) {
        while (!showable(bannerAt(currentIndex)))
            currentIndex = (currentIndex + 1) % n;
        BaseBanner* b = bannerAt(currentIndex);
        if (currentWeightCount >= b->weight) {
            currentWeightCount = 0;
            currentIndex = (currentIndex + 1) % n;
        }
        // A banner of weight 0 has just been passed over, so the search goes on from the next one.
        if (b->weight != 0)
            break;
    }
    ++currentWeightCount;
    currentBanner = bannerAt(currentIndex);
    storeRotation();
}

void CurtainBannerSystem::storeRotation()
{
    if (!prefs)
        return;
    prefs->setIntForKey(currentIndex, indexKey(location), false);
    prefs->setIntForKey(currentWeightCount, weightKey(location), false);
}
