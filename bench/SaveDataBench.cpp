// Keeping a won level: recordWonLevel and the atomic save of a store that holds every level's keys
// and the counters, into a profile folder on this machine's disk (the working folder), fsync
// included. It runs on the main thread between two frames, so it should fit in one 60 Hz frame.
// BM_FsyncOfASave writes and syncs the same bytes alone: its share of the first is the disk's.
// BM_TotalCollectedStars walks the 185 mirror records.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/Device.h"
#include "framework/YAutoReleasePool.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/MainPreferences.h"

namespace {

// A fresh profile under the working folder, with a first start's store and a few counters.
class Profile {
public:
    Profile()
    {
        dir = std::filesystem::absolute("savedata-bench-profile").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::storage::setProfileDir(dir);
        platform::storage::UserDefaults::resetStandard();
        DeviceUUID::forgetCached();
        preferences = MainPreferences::alloc()->init();
        for (int i = 0; i < 20; i++) {
            preferences->incrementSPUsedCount();
            preferences->incrementBannersSeenCount();
        }
        preferences->alterSPCount(5);
        preferences->savePreferences();
    }
    ~Profile()
    {
        preferences->release();
        platform::storage::UserDefaults::resetStandard();
        platform::storage::setProfileDir("");
        std::filesystem::remove_all(dir);
        YAutoReleasePool::instance()->performAutorelease();
    }
    std::string dir;
    MainPreferences* preferences;
};

void BM_RecordWinAndSave(benchmark::State& state)
{
    Profile profile;
    long i = 0;
    for (auto _ : state) {
        // Every level in turn, each time with a better score: every save writes the file.
        const int slot = static_cast<int>(i % 185);
        const int pack = slot < 165 ? slot / 15 : 11;
        const int level = slot < 165 ? slot % 15 : slot - 165;
        const int score = static_cast<int>(1 + (i / 185) % 5999);
        if (score == 1)
            profile.preferences->setLevelScore(pack, level, 0);
        benchmark::DoNotOptimize(profile.preferences->recordWonLevel(pack, level, 3, false, score, 0, false, false));
        profile.preferences->savePreferences();
        i++;
        if (i % 64 == 0)
            YAutoReleasePool::instance()->performAutorelease();
    }
}
BENCHMARK(BM_RecordWinAndSave)->Unit(benchmark::kMillisecond);

void BM_FsyncOfASave(benchmark::State& state)
{
    Profile profile;
    std::string bytes;
    platform::storage::readWholeFile(profile.dir + "/userdefaults.txt", bytes);
    const std::string path = profile.dir + "/fsync-only";
    for (auto _ : state) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
        fsync(fd);
        close(fd);
        int folder = open(profile.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fsync(folder);
        close(folder);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_FsyncOfASave)->Unit(benchmark::kMillisecond);

void BM_TotalCollectedStars(benchmark::State& state)
{
    Profile profile;
    for (int pack = 0; pack < MainPreferences::PACKS_COUNT; pack++)
        for (int level = 0; level < MainPreferences::levelsInPack(pack); level++)
            profile.preferences->recordWonLevel(pack, level, (pack + level) % 4, level % 3 == 0, 0, 0, false, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.preferences->getTotalCollectedStars());
}
BENCHMARK(BM_TotalCollectedStars);

} // namespace

BENCHMARK_MAIN();
