/*
 * Carries progress between the save data and a flat dictionary of numbers, and merges two such
 * dictionaries. getLocalProgress builds one, mergeProgresses combines it with the cloud's key by
 * key, and applyProgress writes a merged one into the preferences together with the scores'
 * digest. Purchases travel in a record of their own, where a count is restored only if its digest
 * matches. Numbers of the progress dictionaries are range-checked as they are read. achievements_
 * and screens_ may be null, and their steps are then left out.
 */
#include "progress/MainCloudAccessor.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "framework/MD5Strings.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "progress/Achievement.h"
#include "progress/AchievementPreferences.h"
#include "progress/MainPreferences.h"
#include "progress/SocialGamingNetwork.h"

namespace {

const char* const ACHIEVEMENT_PREFIX = "PREFS_ACHIEVEMENT_";

// Keys of one dictionary, read once: the dictionaries are lists, and the merge looks up each of
// its 1300-odd keys in both.
using Numbers = std::unordered_map<std::string, YNumber*>;

// A null dictionary gives an empty map, so merging with an absent side works like merging with
// zeros. The numbers are borrowed, not retained: the dictionary has to outlive the map.
Numbers numbersOf(YDictionary* dictionary)
{
    Numbers numbers;
    if (!dictionary)
        return numbers;
    numbers.reserve(dictionary->count());
    for (YDictionary::KeyValuePair* p = dictionary->firstPair(); p; p = p->next) {
        // A pair whose key is no string or whose value is no number is passed over and later
        // counts as missing.
        YString* key = dynamic_cast<YString*>(p->key);
        YNumber* number = dynamic_cast<YNumber*>(p->object);
        // Walked from the newest pair: the first one seen is the one in force.
        if (key && number)
            numbers.emplace(key->asUtf8(), number);
    }
    return numbers;
}

// A new key only: no search of the list.
void append(YDictionary* dictionary, const std::string& key, YObject* value)
{
    // The pair is built by hand here, so the references to its key and value are taken by hand
    // too.
    YString* k = YString::createFromStdString(key);
    k->retain();
    value->retain();
    dictionary->addPair(new YDictionary::KeyValuePair{k, value, nullptr, nullptr});
}

// The prefixes already end in an underscore and one more is added: "PREFS_STARS_", 3 and 7 give
// "PREFS_STARS__3_7". Cloud records are looked up by this exact text, so the doubled underscore
// has to stay.
std::string levelKeyText(const char* prefix, int pack, int level)
{
    return std::string(prefix) + "_" + std::to_string(pack) + "_" + std::to_string(level);
}

std::string packKeyText(const char* prefix, int pack)
{
    return std::string(prefix) + "_" + std::to_string(pack);
}

// The prefix brings its own underscore here as well, so two stand before the id.
std::string achievementKey(const std::string& id)
{
    return std::string(ACHIEVEMENT_PREFIX) + "_" + id;
}

// Both ends belong to the range.
struct Range {
    double low, high;
};
const Range STATUS_RANGE = {0, 2};
// Five bits, one flag each: 31 has all of them set.
const Range STARS_RANGE = {0, 31};
const Range SCORE_RANGE = {0, MainPreferences::MAX_RECORDED_SCORE};
const Range SNOWFLAKES_RANGE = {0, 40};
const Range PERCENT_RANGE = {0, 100};
const Range FLAG_RANGE = {0, 1};
// The top is the largest 32-bit int, which keeps the cast in intIn within range.
const Range BITS_RANGE = {0, 2147483647.0};

// The value under `key` when it is there and inside its range; a value outside it counts as
// missing.
bool valueIn(const Numbers& numbers, const std::string& key, Range range, double& out)
{
    auto it = numbers.find(key);
    if (it == numbers.end())
        return false;
    // Integers are read at 64 bits, so one too large for an int is seen at its full size and
    // rejected rather than wrapped into the range.
    const double v = it->second->isInteger() ? static_cast<double>(it->second->int64Value())
                                             : it->second->doubleValue();
    // Put as a negation so that NaN, for which both comparisons are false, counts as missing too.
    if (!(v >= range.low && v <= range.high))
        return false;
    out = v;
    return true;
}

// Missing and out of range both read as 0, and fractions are cut off: a percent of 66.7 becomes
// 66.
int intIn(const Numbers& numbers, const std::string& key, Range range)
{
    double v = 0;
    return valueIn(numbers, key, range, v) ? static_cast<int>(v) : 0;
}

// The game's achievement table, its percents as the save keeps them.
class TableAchievements : public CloudAchievements {
public:
    std::vector<Entry> list() override
    {
        // Built from the achievement table on the first call and reused afterwards.
        if (entries.empty())
            for (const Achievement* a : Achievement::all())
                entries.push_back({a->id(), a->name});
        return entries;
    }
    double storedPercent(const std::string& id) override { return AchievementPreferences::getAchievementPercent(id); }
    void setStoredPercent(const std::string& id, double percent) override
    {
        AchievementPreferences::setAchievementPercent(id, percent);
    }
    // Through the client's own report path (queue, cache, highest percent kept): no banners.
    void reportStored() override
    {
        for (const auto& entry : AchievementPreferences::achievementsProgress())
            SocialGamingNetwork::reportAchievementPercent(entry.first, entry.second);
    }
    std::string providerName() override
    {
        // A std::string must not be built from a null pointer, so no provider becomes the empty
        // name.
        const char* name = SocialGamingNetwork::getProviderName();
        return name ? name : "";
    }

private:
    std::vector<Entry> entries;
};

} // namespace

MainCloudAccessor* MainCloudAccessor::init()
{
    // One table serves all accessors and lasts until the process ends; achievements_ points at it
    // without owning it.
    static TableAchievements table;
    achievements_ = &table;
    return this;
}

YDictionary* MainCloudAccessor::getLocalProgress()
{
    MainPreferences* preferences = MainPreferences::shared();
    // Without preferences the caller gets an empty dictionary, not null.
    YDictionary* local = YDictionary::create();
    if (!preferences)
        return local;
    for (int pack = 0; pack < MainPreferences::PACKS_COUNT; pack++) {
        append(local, packKeyText("PREFS_PACK_STATUS_", pack),
               YNumber::numberWithInt(preferences->getPackStatus(pack)));
        for (int level = 0; level < MainPreferences::levelsInPack(pack); level++) {
            const LevelProgress& p = MainPreferences::PACK_LEVEL_FAST_ACCESS[pack][level];
            append(local, levelKeyText("PREFS_STARS_", pack, level), YNumber::numberWithInt(p.starBits));
            append(local, levelKeyText("PREFS_STATUS_", pack, level), YNumber::numberWithInt(p.status));
            append(local, levelKeyText("PREFS_SCORES_", pack, level), YNumber::numberWithInt(p.bestScore));
            append(local, levelKeyText("PREFS_SNOWFLAKES_", pack, level), YNumber::numberWithInt(p.snowflakes));
            append(local, levelKeyText("PREFS_HINT_", pack, level), YNumber::numberWithBool(p.hintBought != 0));
            // Only packs from 6 on carry these bits, and the preference has the same key as the
            // dictionary entry. mergeProgresses uses the same limit, so the two must change
            // together.
            if (pack >= 6) {
                const std::string laser = levelKeyText("PREFS_LASER_COLLIDED_", pack, level);
                append(local, laser, YNumber::numberWithInt(preferences->getIntForKey(YString::createFromStdString(laser))));
            }
        }
    }
    // Achievements are entered under their full id here, while mergeProgresses writes them under
    // the name.
    if (achievements_)
        for (const CloudAchievements::Entry& a : achievements_->list())
            append(local, achievementKey(a.fullId), YNumber::numberWithDouble(achievements_->storedPercent(a.fullId)));
    append(local, "PREFS_GAME_COMPLETED",
           YNumber::numberWithBool(preferences->getBooleanForKey(ascii("PREFS_GAME_COMPLETED"))));
    append(local, "PREFS_SUPERPOWERS_TUTORIAL_SHOWN",
           YNumber::numberWithBool(preferences->getBooleanForKey(ascii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN"))));
    return local;
}

// Builds a new dictionary and leaves both inputs as they are. It walks the known packs, levels and
// achievements rather than the keys it is given, so unknown keys drop out.
YDictionary* MainCloudAccessor::mergeProgresses(YDictionary* localProgress, YDictionary* cloudProgress)
{
    const Numbers local = numbersOf(localProgress);
    const Numbers cloud = numbersOf(cloudProgress);
    YDictionary* merged = YDictionary::create();
    // The key is written even when neither side has it: 1200 here and nothing in the cloud give
    // 1200, and nothing on both sides gives 0.
    auto larger = [&](const std::string& key, Range range) {
        const int a = intIn(local, key, range);
        const int b = intIn(cloud, key, range);
        append(merged, key, YNumber::numberWithInt(a > b ? a : b));
    };
    auto either = [&](const std::string& key) {
        append(merged, key, YNumber::numberWithBool(intIn(local, key, FLAG_RANGE) || intIn(cloud, key, FLAG_RANGE)));
    };
    for (int pack = 0; pack < MainPreferences::PACKS_COUNT; pack++) {
        const std::string pk = packKeyText("PREFS_PACK_STATUS_", pack);
        // Local 0 and cloud 2 give 2, but local 1 and cloud 2 stay at 1. When the cloud's value is
        // missing or out of range, the local one stands.
        const int localPack = intIn(local, pk, STATUS_RANGE);
        double cloudPack = 0;
        // A pack the cloud knows more of opens only one still locked here.
        const int status = localPack == 0 && valueIn(cloud, pk, STATUS_RANGE, cloudPack) && cloudPack >= localPack
                               ? static_cast<int>(cloudPack)
                               : localPack;
        append(merged, pk, YNumber::numberWithInt(status));
        for (int level = 0; level < MainPreferences::levelsInPack(pack); level++) {
            const std::string stars = levelKeyText("PREFS_STARS_", pack, level);
            // Stars are bits, so the sides are united rather than compared: 5 (00101) here and 18
            // (10010) in the cloud give 23 (10111), where the larger number alone would lose two
            // stars.
            append(merged, stars,
                   YNumber::numberWithInt(intIn(local, stars, STARS_RANGE) | intIn(cloud, stars, STARS_RANGE)));
            larger(levelKeyText("PREFS_STATUS_", pack, level), STATUS_RANGE);
            larger(levelKeyText("PREFS_SCORES_", pack, level), SCORE_RANGE);
            larger(levelKeyText("PREFS_SNOWFLAKES_", pack, level), SNOWFLAKES_RANGE);
            either(levelKeyText("PREFS_HINT_", pack, level));
            if (pack >= 6) {
                const std::string laser = levelKeyText("PREFS_LASER_COLLIDED_", pack, level);
                // The bits of both sides are united, and unlike the other level values a result of
                // 0 is left out of the dictionary.
                const int bits = intIn(local, laser, BITS_RANGE) | intIn(cloud, laser, BITS_RANGE);
                if (bits >= 1)
                    append(merged, laser, YNumber::numberWithInt(bits));
            }
        }
    }
    if (achievements_)
        for (const CloudAchievements::Entry& a : achievements_->list()) {
            // The local side is looked up by full id, the cloud's by name, and the result goes
            // under the name. Both are cut to whole percents before they are compared: 66.7 here
            // against 67 there gives 67.
            const int mine = intIn(local, achievementKey(a.fullId), PERCENT_RANGE);
            const int theirs = intIn(cloud, achievementKey(a.name), PERCENT_RANGE);
            append(merged, achievementKey(a.name), YNumber::numberWithInt(mine > theirs ? mine : theirs));
        }
    either("PREFS_SUPERPOWERS_TUTORIAL_SHOWN");
    either("PREFS_GAME_COMPLETED");
    return merged;
}

void MainCloudAccessor::applyProgress(YDictionary* progress)
{
    MainPreferences* preferences = MainPreferences::shared();
    // Refused while the stored scores do not match their digest: the new digest written at the end
    // would otherwise vouch for them.
    if (!progress || !preferences || !preferences->isScoresHashOK())
        return;
    const Numbers values = numbersOf(progress);
    double v = 0;
    for (int pack = 0; pack < MainPreferences::PACKS_COUNT; pack++) {
        // v holds this key's value only when valueIn returns true. In this loop a missing or
        // out-of-range value leaves the preference as it was.
        if (valueIn(values, packKeyText("PREFS_PACK_STATUS_", pack), STATUS_RANGE, v))
            preferences->setPackStatus(pack, static_cast<int>(v));
        for (int level = 0; level < MainPreferences::levelsInPack(pack); level++) {
            if (valueIn(values, levelKeyText("PREFS_STARS_", pack, level), STARS_RANGE, v))
                preferences->setLevelStarsEncoded(pack, level, static_cast<int>(v));
            if (valueIn(values, levelKeyText("PREFS_STATUS_", pack, level), STATUS_RANGE, v))
                preferences->setLevelStatus(pack, level, static_cast<int>(v));
            if (valueIn(values, levelKeyText("PREFS_SCORES_", pack, level), SCORE_RANGE, v))
                preferences->setLevelScore(pack, level, static_cast<int>(v));
            if (valueIn(values, levelKeyText("PREFS_SNOWFLAKES_", pack, level), SNOWFLAKES_RANGE, v))
                preferences->setLevelSnowflakes(pack, level, static_cast<int>(v));
            if (valueIn(values, levelKeyText("PREFS_HINT_", pack, level), FLAG_RANGE, v))
                preferences->setLevelHint(pack, level, v != 0);
        }
    }
    // Comes after the loop, since the total has to include the snowflakes just set.
    if (preferences->getTotalCollectedSnowflakes() == 40)
        preferences->setThemeHatBought(true);
    if (achievements_) {
        for (const CloudAchievements::Entry& a : achievements_->list()) {
            // Here a missing percent is stored as 0 instead of being skipped. The dictionary must
            // therefore be keyed by name, as mergeProgresses writes it, and hold each achievement.
            const double percent = valueIn(values, achievementKey(a.name), PERCENT_RANGE, v) ? v : 0;
            achievements_->setStoredPercent(a.fullId, percent);
        }
        // Reads the percents back from the save, so it has to follow the loop that stores them.
        achievements_->reportStored();
    }
    if (valueIn(values, "PREFS_SUPERPOWERS_TUTORIAL_SHOWN", FLAG_RANGE, v))
        preferences->setBooleanForKey(v != 0, ascii("PREFS_SUPERPOWERS_TUTORIAL_SHOWN"), false);
    // The scores' digest goes into the same save as the scores: a stop between two saves would
    // leave scores without their digest, which blocks scores and applies for good.
    preferences->saveScoresHash();
    preferences->savePreferences();
    if (valueIn(values, "PREFS_GAME_COMPLETED", FLAG_RANGE, v))
        preferences->setGameCompleted(v != 0);
    // Has the level select built again, so that it can show the values just written.
    if (screens_ && screens_->isMenuActive())
        screens_->markLevelSelectForRebuild();
}

void MainCloudAccessor::updatePurchases()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences || !isTurnedOn())
        return;
    YDictionary* record = YDictionary::create();
    record->setObjectforKey(YNumber::numberWithInt(preferences->getSPCount()), ascii("PREFS_SUPERPOWERS_COUNT"));
    record->setObjectforKey(YNumber::numberWithInt(preferences->getHintsCount()), ascii("PREFS_HINTS_COUNT"));
    // The digests go along as stored and are not computed anew, so a count that does not match its
    // digest is refused when it is restored. A digest that is not stored is left out, and its
    // count is then not restorable either.
    for (const char* digest : {"PREFS_SUPERPOWERS_COUNT_HASH", "PREFS_HINTS_COUNT_HASH"})
        if (YString* stored = preferences->getStringForKey(ascii(digest)))
            record->setObjectforKey(stored, ascii(digest));
    CloudStorage::savePurchasesInCloud(record);
}

void MainCloudAccessor::tryToRestorePurchases()
{
    MainPreferences* preferences = MainPreferences::shared();
    // Superpowers in stock or the used flag stop the whole restore, hints included. Without the
    // flag, a player who had spent every superpower would get the recorded ones back.
    if (!preferences || preferences->getSPCount() > 0 || preferences->getBooleanForKey(ascii("PREFS_SUPERPOWERS_USED")))
        return;
    YDictionary* record = CloudStorage::getCloudPurchases();
    // The older record is read only when there is no current one.
    if (!record)
        record = tryToRestoreOldPurchases();
    if (!record)
        return;
    YNumber* count = record->numberForKey(ascii("PREFS_SUPERPOWERS_COUNT"));
    YString* digest = record->stringForKey(ascii("PREFS_SUPERPOWERS_COUNT_HASH"));
    // The digest is checked against this very count, so neither can be swapped alone. The first
    // two writes do not save and the last one does, which puts count, digest and flag into one
    // save.
    if (count && digest && count->intValue() >= 1 && preferences->isSPHashValid(digest, count->intValue())) {
        preferences->setIntForKey(count->intValue(), ascii("PREFS_SUPERPOWERS_COUNT"), false);
        preferences->setStringForKey(digest, ascii("PREFS_SUPERPOWERS_COUNT_HASH"), false);
        preferences->setBooleanForKey(true, ascii("PREFS_SUPERPOWERS_USED"), true);
    }
    // Judged apart from the superpowers, so a digest that failed above does not stop the hints.
    // With 5 hints here, a record of 3 changes nothing, and a valid record of 8 makes it 8, not
    // 13.
    count = record->numberForKey(ascii("PREFS_HINTS_COUNT"));
    digest = record->stringForKey(ascii("PREFS_HINTS_COUNT_HASH"));
    // The larger stock wins: a record of fewer hints never takes some away.
    if (count && digest && count->intValue() >= 1 && count->intValue() > preferences->getHintsCount() &&
        preferences->isHintsHashValid(digest, count->intValue())) {
        preferences->setIntForKey(count->intValue(), ascii("PREFS_HINTS_COUNT"), false);
        preferences->setStringForKey(digest, ascii("PREFS_HINTS_COUNT_HASH"), false);
        preferences->setBooleanForKey(true, ascii("PREFS_HINTS_USED"), true);
    }
}

// Converts an older record for tryToRestorePurchases: when the count passes the old digest check,
// the digest in the record is replaced by one of the current form, which the caller then checks. A
// record that fails keeps its digest and is returned all the same. The hints' digest is not
// touched.
YDictionary* MainCloudAccessor::tryToRestoreOldPurchases()
{
    MainPreferences* preferences = MainPreferences::shared();
    YDictionary* record = CloudStorage::getOldCloudPurchases();
    if (!record || !preferences)
        return record;
    YNumber* count = record->numberForKey(ascii("PREFS_SUPERPOWERS_COUNT"));
    YString* digest = record->stringForKey(ascii("PREFS_SUPERPOWERS_COUNT_HASH"));
    if (count && digest && count->intValue() >= 1 && preferences->isOldSPHashValid(digest, count->intValue()))
        record->setObjectforKey(getMD5Str(preferences->spStringForValue(count->intValue())),
                                ascii("PREFS_SUPERPOWERS_COUNT_HASH"));
    return record;
}

void MainCloudAccessor::onCloudDataChanged()
{
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return;
    // The notification is requested only while the cloud is off and the popup is not marked as
    // shown. The flag must be set before the last call here, which reads it.
    if (!preferences->getBooleanForKey(ascii("PREFS_CLOUD_NOTIFICATION_SHOWED")) && !isTurnedOn())
        preferences->setBooleanForKey(true, ascii("PREFS_CLOUD_NOTIFICATION"), false);
    updateProgress(true);
    showCloudNotificationPopup();
}

void MainCloudAccessor::showCloudNotificationPopup()
{
    MainPreferences* preferences = MainPreferences::shared();
    // While the menu is not active nothing is shown and the stored flag stays set, so a later call
    // can still bring the popup up. notificationShowedThisLaunch limits it to one for each
    // accessor and run.
    if (!preferences || preferences->getBooleanForKey(ascii("PREFS_CLOUD_NOTIFICATION_SHOWED")) ||
        !preferences->getBooleanForKey(ascii("PREFS_CLOUD_NOTIFICATION")) || !screens_ || !screens_->isMenuActive() ||
        notificationShowedThisLaunch)
        return;
    notificationShowedThisLaunch = true;
    screens_->showCloudPopup();
}

void MainCloudAccessor::showRestorePopup(bool success)
{
    if (screens_)
        screens_->showRestoreStatusPopup(success);
}

void MainCloudAccessor::patchSocialGamingNetwork()
{
    MainPreferences* preferences = MainPreferences::shared();
    // The transfer happens once for a save. With another provider the mark stays 0, so each later
    // call tests again.
    if (!preferences || !achievements_ || preferences->getIntForKey(ascii("PREFS_SGN_TRANSFER")) != 0 ||
        achievements_->providerName() != "GooglePlayServices")
        return;
    // Reported before the mark is saved: a stop in between repeats the reports next time instead
    // of losing them, and a repeated percent lowers nothing.
    achievements_->reportStored();
    preferences->setIntForKey(1, ascii("PREFS_SGN_TRANSFER"), true);
}
