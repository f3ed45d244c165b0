#include "progress/AchievementPreferences.h"

#include <mutex>
#include <unordered_map>

#include "framework/Preferences.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "progress/Achievement.h"
#include "progress/SocialGamingNetwork.h"

YString* const PREFS_ACHIEVEMENT_ = YString::alloc()->initWithAscii("PREFS_ACHIEVEMENT_", -1);

namespace {

// What "%@_%@" makes of the prefix and an id, built directly: a sign-in asks for every achievement's key.
std::u32string keyPrefix()
{
    std::u32string key = PREFS_ACHIEVEMENT_->getUnits();
    key += U'_';
    return key;
}

YString* keyString(const std::u32string& key)
{
    return YString::createWithUtf32(key.data(), static_cast<int>(key.size()));
}

// The key of an id in its UTF-8 form: an ASCII id (every shipped one) is widened straight into the
// key, without a string of its own decoded first.
YString* buildProgressKey(const std::string& fullId)
{
    std::u32string key = keyPrefix();
    key.reserve(key.size() + fullId.size());
    for (unsigned char c : fullId) {
        if (c == 0)
            break;
        if (c >= 0x80)
            return AchievementPreferences::progressKey(YString::createFromStdString(fullId));
        key += static_cast<char32_t>(c);
    }
    return keyString(key);
}

// Every sign-in asks for each achievement's key: each is built once and kept. The ids are the
// game's own few; past the bound, keys are built afresh rather than kept.
YString* progressKeyOf(const std::string& fullId)
{
    constexpr size_t kKeptKeys = 256;
    static std::mutex lock;
    static auto* kept = new std::unordered_map<std::string, YString*>();
    std::lock_guard<std::mutex> hold(lock);
    auto found = kept->find(fullId);
    if (found != kept->end())
        return found->second;
    YString* key = buildProgressKey(fullId);
    if (kept->size() < kKeptKeys) {
        key->retain();
        key->hash(); // cached now, while the key is still ours alone
        kept->emplace(fullId, key);
    }
    return key;
}

} // namespace

YString* AchievementPreferences::progressKey(YString* fullId)
{
    if (!fullId)
        return YString::stringWithFormat(YString::createWithAscii("%@_%@", -1), {PREFS_ACHIEVEMENT_, fullId});
    std::u32string key = keyPrefix();
    key += fullId->getUnits().c_str();
    return keyString(key);
}

void AchievementPreferences::setAchievementPercent(YString* fullId, double percent)
{
    if (prefs && fullId)
        prefs->setDoubleForKey(percent, progressKey(fullId), false);
}

double AchievementPreferences::getAchievementPercent(YString* fullId)
{
    return prefs && fullId ? prefs->getDoubleForKey(progressKey(fullId)) : 0.0;
}

void AchievementPreferences::setAchievementPercent(const std::string& fullId, double percent)
{
    if (prefs)
        prefs->setDoubleForKey(percent, progressKeyOf(fullId), false);
}

double AchievementPreferences::getAchievementPercent(const std::string& fullId)
{
    return prefs ? prefs->getDoubleForKey(progressKeyOf(fullId)) : 0.0;
}

void AchievementPreferences::pushAllAchievements()
{
    for (Achievement* a : Achievement::all()) {
        const double percent = getAchievementPercent(a->id());
        if (SocialGamingNetwork::Type != 3)
            a->achieveWithAbsolutePercent(percent);
        else if (a->type != ACHIEVEMENT_EVENT)
            a->achieveWithAbsoluteValue(static_cast<int>(percent * a->target / 100.0));
        else if (percent >= 100)
            a->achieveUnlock();
    }
}

std::map<std::string, double> AchievementPreferences::achievementsProgress()
{
    std::map<std::string, double> progress;
    for (Achievement* a : Achievement::all()) {
        const double percent = getAchievementPercent(a->id());
        if (percent > 0)
            progress[a->id()] = percent;
    }
    return progress;
}

YDictionary* AchievementPreferences::getAchievementsProgress()
{
    YDictionary* progress = YDictionary::dictionary();
    for (const auto& [id, percent] : achievementsProgress())
        progress->setObjectforKey(YNumber::numberWithDouble(percent), YString::createFromStdString(id));
    return progress;
}
