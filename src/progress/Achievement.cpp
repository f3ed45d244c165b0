/*
 * Turns game events into stored percentages, reports to the game service and banners. achieve,
 * absoluteValue and increment choose a path by SocialGamingNetwork::Type: 3 uses the unlock and
 * value reports, while other types go through achieveWithAbsolutePercent. Each path reads the old
 * percentage before storing the new one, because the old one helps decide whether a banner is due.
 * The tables are fixed, and only the cached id of an entry changes at run time.
 */
#include "progress/Achievement.h"

#include <algorithm>
#include <cmath>

#include "framework/Preferences.h"
#include "framework/YString.h"
#include "progress/AchievementPreferences.h"
#include "progress/SocialGamingNetwork.h"

namespace {

// Null until setup or setBannerHook installs a function; showBanner checks for that.
AchievementBannerHook bannerHook = nullptr;

constexpr AchievementType EVENT = ACHIEVEMENT_EVENT;
constexpr AchievementType COUNTER = ACHIEVEMENT_COUNTER;
constexpr AchievementType STARS = ACHIEVEMENT_PACK_STARS;

// Constant-initialised, in the order of the game service's table.
Achievement boxCompleted[12] = {
    {"acMedievalCompleted", 59, EVENT, 1, 16},     {"acRenaissanceCompleted", 61, EVENT, 1, 23},
    {"acPiratesCompleted", 63, EVENT, 1, 19},      {"acEgyptCompleted", 65, EVENT, 1, 4},
    {"acGreeceCompleted", 67, EVENT, 1, 11},       {"acPrehistoricCompleted", 69, EVENT, 1, 21},
    {"acDiscoCompleted", 86, EVENT, 1, 28},        {"acWestCompleted", 88, EVENT, 1, 32},
    {"acAsiaCompleted", 95, EVENT, 1, 39},         {"acIndustrialCompleted", 98, EVENT, 1, 42},
    {"acFutureCompleted", 92, EVENT, 1, 35},       {"acUniverseCompleted", 101, EVENT, 1, 44},
};
// The target is a pack's star total at three a level: 45 for 15 levels, 60 for the last pack's 20.
Achievement boxCompletedPerfect[12] = {
    {"acMedievalPerfect", 60, STARS, 45, 17},      {"acRenaissancePerfect", 62, STARS, 45, 24},
    {"acPiratesPerfect", 64, STARS, 45, 20},       {"acEgyptPerfect", 66, STARS, 45, 5},
    {"acGreecePerfect", 68, STARS, 45, 12},        {"acPrehistoricPerfect", 70, STARS, 45, 22},
    {"acDiscoPerfect", 87, STARS, 45, 27},         {"acWestPerfect", 89, STARS, 45, 31},
    {"acAsiaPerfect", 96, STARS, 45, 38},          {"acIndustrialPerfect", 99, STARS, 45, 41},
    {"acFuturePerfect", 93, STARS, 45, 34},        {"acUniversePerfect", 102, STARS, 60, 43},
};
// The targets are the table's, whatever the names say: fans complete at 500, lassos at 55.
Achievement others[20] = {
    {"acFans100", 97, COUNTER, 500, 37},           {"acRopesCut500", 72, COUNTER, 500, 25},
    {"acStarsCollected200", 71, COUNTER, 200, 26}, {"acBubblesPopped50", 73, COUNTER, 50, 2},
    {"acHatToHat20", 74, COUNTER, 20, 14},         {"acPaused200", 75, COUNTER, 200, 18},
    {"acBombExploded50", 76, COUNTER, 50, 1},      {"acCandyDesyncro10", 77, COUNTER, 10, 3},
    {"acHeroSwitched20", 78, COUNTER, 20, 15},     {"acFullClockCW20", 79, COUNTER, 20, 10},
    {"acFullClockCCW20", 80, COUNTER, 20, 9},      {"acFlyStars20", 84, COUNTER, 20, 8},
    {"acGreetingFeed", 83, EVENT, 1, 13},          {"acFastTurn", 82, EVENT, 1, 6},
    {"acFeedFreeze", 81, EVENT, 1, 7},             {"acLaserBlocked10", 85, COUNTER, 10, 29},
    {"acLasso50", 90, COUNTER, 55, 30},            {"acTiedTogether", 91, EVENT, 1, 33},
    {"acHoverboarder", 94, COUNTER, 100, 36},      {"acMagnetize100", 100, COUNTER, 100, 40},
};

// The saved percentage, looked up by full id rather than by the short name in the table.
double stored(const Achievement& a)
{
    return AchievementPreferences::getAchievementPercent(a.id());
}

} // namespace

Achievement* const acBoxCompleted[12] = {
    &boxCompleted[0], &boxCompleted[1], &boxCompleted[2], &boxCompleted[3], &boxCompleted[4],  &boxCompleted[5],
    &boxCompleted[6], &boxCompleted[7], &boxCompleted[8], &boxCompleted[9], &boxCompleted[10], &boxCompleted[11],
};
Achievement* const acBoxCompletedPerfect[12] = {
    &boxCompletedPerfect[0], &boxCompletedPerfect[1], &boxCompletedPerfect[2],  &boxCompletedPerfect[3],
    &boxCompletedPerfect[4], &boxCompletedPerfect[5], &boxCompletedPerfect[6],  &boxCompletedPerfect[7],
    &boxCompletedPerfect[8], &boxCompletedPerfect[9], &boxCompletedPerfect[10], &boxCompletedPerfect[11],
};
// These pointers are bound by position in others. A row inserted in the middle shifts the ones
// after it, so the indices below must be changed along with the table.
Achievement* const acFans100 = &others[0];
Achievement* const acRopesCutted500 = &others[1];
Achievement* const acStarsCollected200 = &others[2];
Achievement* const acBubblesPopped50 = &others[3];
Achievement* const acHatToHat20 = &others[4];
Achievement* const acPaused200 = &others[5];
Achievement* const acBombExploded50 = &others[6];
Achievement* const acCandyDesyncro10 = &others[7];
// The row's short name is acHeroSwitched20, and that is the name find matches and the id is built
// from.
Achievement* const acWumpetSwitched20 = &others[8];
Achievement* const acFullClockCW20 = &others[9];
Achievement* const acFullClockCCW20 = &others[10];
Achievement* const acFlyStars20 = &others[11];
Achievement* const acGreetingFeed = &others[12];
Achievement* const acFastTurn = &others[13];
Achievement* const acFeedFreeze = &others[14];
Achievement* const acLaserBlocked10 = &others[15];
// Points at the row named acLasso50, whose target is 55.
Achievement* const acLassoMaster = &others[16];
Achievement* const acTiedTogether = &others[17];
Achievement* const acHoverboarder = &others[18];
Achievement* const acMagnetize100 = &others[19];

// Replaces the hook even when the banner argument is left out, so a later call without one turns
// banners off. Calling all() here builds the list up front.
void Achievement::setup(AchievementPreferences*, AchievementBannerHook banner)
{
    bannerHook = banner;
    all();
}

void Achievement::setBannerHook(AchievementBannerHook banner)
{
    bannerHook = banner;
}

// Built once, on the first call: packs completed, packs perfect, then the others. The pointers
// stay valid because the arrays last for the whole process.
const std::vector<Achievement*>& Achievement::all()
{
    static const std::vector<Achievement*> list = [] {
        std::vector<Achievement*> v;
        for (Achievement& a : boxCompleted)
            v.push_back(&a);
        for (Achievement& a : boxCompletedPerfect)
            v.push_back(&a);
        for (Achievement& a : others)
            v.push_back(&a);
        return v;
    }();
    return list;
}

// A linear search that tests the short name first, so the full id of an entry is built only when
// its name did not match.
Achievement* Achievement::find(const std::string& nameOrId)
{
    for (Achievement* a : all()) {
        if (nameOrId == a->name || nameOrId == a->id())
            return a;
    }
    return nullptr;
}

// The cached string is neither replaced nor deleted, so callers may hold on to the returned
// reference.
const std::string& Achievement::id() const
{
    if (!fullId_) {
        YString* shortName = YString::createWithAscii(name, -1);
        fullId_ = new std::string(Preferences::_makeid(shortName, Preferences::ID_TYPE_ACHIEVEMENTS)->asUtf8());
    }
    return *fullId_;
}

// Without a hook, or while isNotificationHided() is false, the banner is dropped here and not kept
// for later.
void Achievement::showBanner() const
{
    if (SocialGamingNetwork::isNotificationHided() && bannerHook)
        bannerHook(this);
}

// True means the id was found, even if showBanner then dropped the banner.
bool Achievement::queueBannerForId(const std::string& fullId)
{
    for (Achievement* a : all()) {
        if (a->id() == fullId) {
            a->showBanner();
            return true;
        }
    }
    return false;
}

void Achievement::achieve()
{
    if (SocialGamingNetwork::Type == 3)
        achieveUnlock();
    else
        achieveWithAbsolutePercent(100);
}

// Takes the total reached so far, not a step. With a target of 20, a value of 5 becomes 25
// percent, and 20 or more becomes 100. Type 3 gets the raw value instead.
void Achievement::absoluteValue(int value)
{
    if (SocialGamingNetwork::Type == 3)
        achieveWithAbsoluteValue(value);
    else if (value >= target)
        achieveWithAbsolutePercent(100);
    else
        achieveWithAbsolutePercent(static_cast<double>(value) * 100.0 / target);
}

// Adds to the stored percentage: with a target of 500, one step is worth 0.2. The callee caps the
// sum at 100.
void Achievement::increment(int n)
{
    if (SocialGamingNetwork::Type == 3)
        achieveWithRelativeValue(n);
    else
        achieveWithAbsolutePercent(stored(*this) + static_cast<double>(n) * 100.0 / target);
}

void Achievement::achieveWithAbsolutePercent(double percent)
{
    percent = std::min(percent, 100.0);
    // Must be read before the store below overwrites it. Only in mode 5 does earlier completion
    // hold back the banner; in other modes the result of the report alone decides.
    const bool wasComplete = SocialGamingNetwork::Mode == 5 && stored(*this) >= 100;
    // Stored even when lower: the game service keeps the highest.
    AchievementPreferences::setAchievementPercent(id(), percent);
    bool ok;
    if (SocialGamingNetwork::Type == 1) {
        ok = SocialGamingNetwork::reportAchievementPercent(id(), percent);
    } else if (SocialGamingNetwork::Type == 2) {
        int value = 0;
        // This service takes a count, so the percentage is turned back into one: 30 percent of a
        // target of 20 gives 6. Rounding matters because steps such as 100/55 are not exact, and
        // truncating could lose a whole count. An event has no partial count, so anything above 0
        // is sent as 1.
        if (percent > 0)
            value = type == ACHIEVEMENT_EVENT ? 1 : static_cast<int>(std::lround(percent * target / 100.0));
        ok = SocialGamingNetwork::reportAchievementValue(id(), value);
    } else {
        // For any other type the percentage is stored, but nothing is reported and no banner is
        // shown.
        return;
    }
    if (!wasComplete && ok)
        showBanner();
}

void Achievement::achieveUnlock()
{
    // Read first, since the next line makes it 100. The unlock is reported on every call, but the
    // banner appears only on the call that completes the achievement.
    const double before = stored(*this);
    AchievementPreferences::setAchievementPercent(id(), 100);
    SocialGamingNetwork::reportAchievementUnlock(id());
    if (before < 100)
        showBanner();
}

// Values below 1 are ignored. The service gets the raw value, while the stored percentage is
// capped: 27 stars of 45 store 60, and 50 of 45 store 100.
void Achievement::achieveWithAbsoluteValue(int value)
{
    if (value < 1)
        return;
    const double before = stored(*this);
    const double percent = std::min(100.0, static_cast<double>(value) * 100.0 / target);
    AchievementPreferences::setAchievementPercent(id(), percent);
    SocialGamingNetwork::reportAchievementAbsoluteValue(id(), value);
    if (before < 100 && percent >= 100)
        showBanner();
}

// Sends the service only the step n and keeps the running total here as a percentage. With a
// target of 20, a stored 95 plus one step of 5 reaches 100 and shows the banner; later steps find
// 100 already stored and show none.
void Achievement::achieveWithRelativeValue(int n)
{
    if (n < 1)
        return;
    const double before = stored(*this);
    const double percent = std::min(100.0, before + static_cast<double>(n) * 100.0 / target);
    AchievementPreferences::setAchievementPercent(id(), percent);
    SocialGamingNetwork::reportAchievementValue(id(), n);
    if (before < 100 && percent >= 100)
        showBanner();
}
