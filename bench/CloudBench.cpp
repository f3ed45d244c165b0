// The cloud merge as the menu and the result screen run it on the main thread: updateProgress(true)
// with all 185 levels and 44 achievements on both sides, the folder's lock, the merge, the cloud
// write and the apply with its save, in a profile and a cloud folder under the working folder (this
// machine's disk, fsync included). Goal: within one 60 Hz frame. BM_UpdateProgressPhases runs the
// same steps one by one and reports each one's milliseconds per run as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "framework/Device.h"
#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "platform/storage/CloudFolder.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/CloudStorage.h"
#include "progress/MainCloudAccessor.h"
#include "progress/MainPreferences.h"

namespace {

// 44 achievements whose percents live in the preferences, as the achievement store keeps them.
class PrefsAchievements : public CloudAchievements {
public:
    PrefsAchievements()
    {
        for (int i = 0; i < 44; i++) {
            const std::string name = "acBench" + std::to_string(i);
            entries.push_back({"grp.com.korvo.wumpet." + name, name});
        }
    }
    std::vector<Entry> list() override { return entries; }
    double storedPercent(const std::string& id) override
    {
        return MainPreferences::shared()->getDoubleForKey(key(id));
    }
    void setStoredPercent(const std::string& id, double percent) override
    {
        MainPreferences::shared()->setDoubleForKey(percent, key(id), false);
    }
    void reportStored() override {}
    std::string providerName() override { return "GameCenter"; }
    static YString* key(const std::string& id) { return YString::createFromStdString("PREFS_ACHIEVEMENT__" + id); }
    std::vector<Entry> entries;
};

class CloudProfile {
public:
    CloudProfile()
    {
        dir = std::filesystem::absolute("cloud-bench-profile").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/cloud");
        setenv("WUMPET_CLOUD_DIR", (dir + "/cloud").c_str(), 1);
        platform::storage::setProfileDir(dir);
        platform::storage::UserDefaults::resetStandard();
        DeviceUUID::forgetCached();
        CloudStorage::reset();
        preferences = MainPreferences::alloc()->init();
        accessor = MainCloudAccessor::alloc()->init();
        accessor->setAchievements(&achievements);
        CloudAccessor::setup(accessor);
        preferences->setBooleanForKey(true, YString::createWithAscii("PREFS_CLOUD_STORAGE_ON", -1), false);
        // Every level won here with two stars; the other device holds three and better scores.
        platform::storage::CloudValues cloud;
        for (int pack = 0; pack < MainPreferences::PACKS_COUNT; pack++) {
            preferences->setPackStatus(pack, 1);
            cloud["PREFS_PACK_STATUS__" + std::to_string(pack)] = platform::storage::CloudValue::ofInteger(1);
            for (int level = 0; level < MainPreferences::levelsInPack(pack); level++) {
                preferences->setLevelStars(pack, level, 2, false);
                preferences->setLevelStatus(pack, level, 2);
                preferences->setLevelScore(pack, level, 3000);
                const std::string at = "_" + std::to_string(pack) + "_" + std::to_string(level);
                cloud["PREFS_STARS_" + at] = platform::storage::CloudValue::ofInteger(8);
                cloud["PREFS_STATUS_" + at] = platform::storage::CloudValue::ofInteger(2);
                cloud["PREFS_SCORES_" + at] = platform::storage::CloudValue::ofInteger(4000);
                cloud["PREFS_SNOWFLAKES_" + at] = platform::storage::CloudValue::ofInteger(0);
                cloud["PREFS_HINT_" + at] = platform::storage::CloudValue::ofBool(false);
            }
        }
        for (const CloudAchievements::Entry& a : achievements.entries) {
            achievements.setStoredPercent(a.fullId, 37.5);
            cloud["PREFS_ACHIEVEMENT__" + a.name] = platform::storage::CloudValue::ofInteger(40);
        }
        preferences->saveScoresHash();
        preferences->savePreferences();
        platform::storage::CloudFolder("" + dir + "/cloud", "another-device").write("GAME_PROGRESS", cloud);
    }
    ~CloudProfile()
    {
        CloudAccessor::setup(nullptr);
        accessor->release();
        preferences->release();
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
        unsetenv("WUMPET_CLOUD_DIR");
        std::filesystem::remove_all(dir);
        YAutoReleasePool::instance()->performAutorelease();
    }
    // A better score on some level since the last merge: the cloud and the save are both written.
    void playSomething(long i)
    {
        const int slot = static_cast<int>(i % 185);
        const int pack = slot < 165 ? slot / 15 : 11;
        const int level = slot < 165 ? slot % 15 : slot - 165;
        preferences->setLevelScore(pack, level, 4001 + static_cast<int>((i / 185) % 1999));
        preferences->saveScoresHash();
    }

    std::string dir;
    PrefsAchievements achievements;
    MainPreferences* preferences;
    MainCloudAccessor* accessor;
};

void BM_UpdateProgress(benchmark::State& state)
{
    CloudProfile profile;
    long i = 0;
    for (auto _ : state) {
        profile.playSomething(i++);
        profile.accessor->updateProgress(true);
        YAutoReleasePool::instance()->performAutorelease();
    }
}
BENCHMARK(BM_UpdateProgress)->Unit(benchmark::kMillisecond);

void BM_UpdateProgressPhases(benchmark::State& state)
{
    CloudProfile profile;
    using Clock = std::chrono::steady_clock;
    double merge = 0, write = 0, apply = 0;
    long i = 0;
    for (auto _ : state) {
        profile.playSomething(i++);
        CloudStorage::Hold hold;
        const auto t0 = Clock::now();
        YDictionary* merged =
            profile.accessor->mergeProgresses(profile.accessor->getLocalProgress(), CloudStorage::getCloudProgress());
        const auto t1 = Clock::now();
        CloudStorage::saveProgressInCloud(merged);
        const auto t2 = Clock::now();
        profile.accessor->applyProgress(merged);
        const auto t3 = Clock::now();
        merge += std::chrono::duration<double, std::milli>(t1 - t0).count();
        write += std::chrono::duration<double, std::milli>(t2 - t1).count();
        apply += std::chrono::duration<double, std::milli>(t3 - t2).count();
        YAutoReleasePool::instance()->performAutorelease();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["read_merge_ms"] = merge / runs;
    state.counters["cloud_write_ms"] = write / runs;
    state.counters["apply_save_ms"] = apply / runs;
}
BENCHMARK(BM_UpdateProgressPhases)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
