/*
 * Reports achievements and scores to a game service and keeps two archives of percentages per
 * player on disk. setup creates a Client and signs in; signedIn resets its state, reads the
 * archives and reports again what is still owed. reportPercent merges a new percentage with the
 * known ones and queues the id, and the queue sends one report at a time. A failed report goes to
 * the stored archive. Callbacks hold weak references, and those made after sign-in also carry a
 * generation number, so late answers are ignored.
 */
#include "progress/SocialGamingNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <vector>

#include "framework/ResourceLookup.h"
#include "math/MD5.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "progress/Achievement.h"
#include "progress/AchievementPreferences.h"
#include "resources/ResourceMgr.h"

int SocialGamingNetwork::Type = 1;
int SocialGamingNetwork::Mode = 4;
std::function<void()> SocialGamingNetwork::achievementsViewOpener;
std::function<void()> SocialGamingNetwork::leaderboardsViewOpener;
std::function<void()> SocialGamingNetwork::onSignedIn;

namespace {

using Percents = std::map<std::string, double>;

const char* const ARCHIVE_HEADER = "wumpet-achievements 1";

// A full id as an archive keeps it: printable, no spaces, not absurdly long.
bool isArchivableId(std::string_view id)
{
    // Reading, writing and reporting share this test, so an id that the archive could not hold is
    // not reported either.
    if (id.empty() || id.size() > 256)
        return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up pass; as negative signed values they would fall
    // below the space and be refused.
    for (unsigned char c : id) {
        if (c <= ' ' || c == 0x7f)
            return false;
    }
    return true;
}

// A damaged archive reads as empty and the next write replaces it whole.
Percents readArchive(const std::string& path)
{
    std::string bytes;
    // A file that cannot be read gives an empty map without the message about damage, as for a
    // player who has no archive yet.
    if (path.empty() || !platform::storage::readWholeFile(path, bytes))
        return {};
    // Lines are cut in place: each ends in a NUL where its line break was, so the number at its end
    // is read without a copy of the line.
    size_t next = 0;
    auto nextLine = [&](std::string_view& line) {
        if (next >= bytes.size())
            return false;
        size_t end = bytes.find('\n', next);
        // A last line without a break needs no NUL written, since std::string keeps one after its
        // final byte.
        if (end == std::string::npos)
            end = bytes.size();
        else
            bytes[end] = '\0';
        line = std::string_view(bytes.data() + next, end - next);
        next = end + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != ARCHIVE_HEADER) {
        std::fprintf(stderr, "achievements: %s is damaged, starting it again\n", path.c_str());
        return {};
    }
    Percents percents;
    // Becomes true only at the "end" line, so a file cut off halfway is refused whole instead of
    // being read in part.
    bool ended = false;
    while (nextLine(line)) {
        if (line == "end") {
            ended = true;
            break;
        }
        const size_t tab = line.find('\t');
        const std::string_view id = line.substr(0, tab);
        char* stop = nullptr;
        // Without a tab the number is the empty literal, so strtod has something valid to read
        // before the line is refused.
        const char* number = tab == std::string_view::npos ? "" : line.data() + tab + 1;
        const double percent = std::strtod(number, &stop);
        // strtod must use at least one character and stop at the line's NUL: "50" passes, "" and
        // "50x" do not. One bad line refuses the whole archive.
        if (tab == std::string_view::npos || !isArchivableId(id) || stop == number || *stop != '\0') {
            ended = false;
            break;
        }
        // A percentage out of range is dropped, the rest stays.
        if (percent >= 0 && percent <= 100)
            percents[std::string(id)] = percent;
    }
    if (!ended) {
        std::fprintf(stderr, "achievements: %s is damaged, starting it again\n", path.c_str());
        return {};
    }
    return percents;
}

bool writeArchive(const std::string& path, const Percents& percents)
{
    if (path.empty())
        return false;
    std::string text = std::string(ARCHIVE_HEADER) + "\n";
    char number[40];
    for (const auto& [id, percent] : percents) {
        if (!isArchivableId(id))
            continue;
        // Seventeen significant digits bring the same double back when read: 0.1 is written as
        // 0.10000000000000001.
        std::snprintf(number, sizeof number, "%.17g", percent);
        text += id + "\t" + number + "\n";
    }
    text += "end\n";
    platform::storage::makeDirs(platform::storage::documentsDir());
    if (!platform::storage::writeFileAtomically(path, text)) {
        std::fprintf(stderr, "achievements: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// One connection to the service and the signed-in player's state. `achievements` is what gets
// sent, `cached` does not fall during a sign-in, and `stored` holds what is still owed. All three
// are emptied at each sign-in answer, and the last two are then read back from the archives.
struct Client {
    std::unique_ptr<GameServiceBackend> backend;
    bool isLoggedIn = false;
    std::string playerDigest;            // MD5 of the player id: the archives' names
    Percents achievements;               // the service's view, with what we reported since
    Percents cached;                     // highest percent reported per achievement
    Percents stored;                     // failed reports, resent at the next sign-in
    bool cachedUnsaved = true;           // the cached archive may differ from `cached`
    bool cachedDeferred = false;         // throwaway profile: written when the client ends
    std::deque<std::string> queue;       // first = in flight
    unsigned generation = 0;             // a sign-in or sign-out makes older answers stale

    std::string archivePath(const char* prefix) const
    {
        // Signed out, the path is empty; readArchive then gives nothing and writeArchive refuses,
        // so no file is made without a player.
        if (!isLoggedIn)
            return {};
        return platform::storage::documentsDir() + "/" + prefix + playerDigest;
    }
    std::string storedPath() const { return archivePath("storedAchievements2_"); }
    std::string cachedPath() const { return archivePath("cachedAchievements_"); }
    void saveStored() { writeArchive(storedPath(), stored); }
    void saveCached()
    {
        // A throwaway profile's cache only has to reach the next run: one write at the end
        // instead of a new file at every cut.
        if (platform::storage::isInThrowawayProfile(cachedPath())) {
            cachedDeferred = true;
            cachedUnsaved = false;
            return;
        }
        // After a failed write the flag stays set, and the next saving report tries again even if
        // its percentage changed nothing.
        cachedUnsaved = !writeArchive(cachedPath(), cached);
    }
    void writeDeferredCache()
    {
        // Has to run while isLoggedIn and playerDigest still describe the player whose cache this
        // is, because the path is built from them.
        if (cachedDeferred) {
            cachedDeferred = false;
            writeArchive(cachedPath(), cached);
        }
    }
};

// The current client, null without a service. Callbacks hold it weakly, so resetting this pointer
// lets the client go as soon as no running call holds it.
std::shared_ptr<Client> instance;

void reportFirst(const std::shared_ptr<Client>& client);

// Runs after a success and a failure alike, so a failed report does not hold up those behind it.
void removeFirstAndGoOn(const std::shared_ptr<Client>& client)
{
    if (!client->queue.empty())
        client->queue.pop_front();
    if (!client->queue.empty())
        reportFirst(client);
}

void reportFirst(const std::shared_ptr<Client>& client)
{
    if (!client->isLoggedIn || client->queue.empty())
        return;
    const std::string id = client->queue.front();
    // The queue holds ids only and the percentage is read at sending. If an id waits twice, for 25
    // and then 50, both reports carry the value current when they go out.
    double& percent = client->achievements[id];
    percent = std::min(percent, 100.0);
    std::weak_ptr<Client> weak = client;
    const unsigned generation = client->generation;
    client->backend->reportAchievement(id, percent, [weak, generation, id](bool ok) {
        std::shared_ptr<Client> c = weak.lock();
        // An answer from before the latest sign-in must not pop the new queue or write into
        // another player's archive.
        if (!c || c->generation != generation)
            return;
        if (!ok) {
            // Takes the percentage known now, which may be newer than the one that failed.
            c->stored[id] = c->achievements[id];
            c->saveStored();
        }
        removeFirstAndGoOn(c);
    });
}

void addToQueue(const std::shared_ptr<Client>& client, const std::string& id)
{
    client->queue.push_back(id);
    // A size of one means nothing was in flight. Otherwise the answer to the front report leads on
    // to this id, and sending here would put two under way.
    if (client->queue.size() == 1)
        reportFirst(client);
}

// Returns true only when a report is queued and the cached percentage goes from below 100 to 100,
// which the sign-in path uses to decide on a banner. Refused input gives false.
bool reportPercent(const std::string& id, double percent, bool saveCache)
{
    std::shared_ptr<Client> client = instance;
    if (!client || !client->isLoggedIn || !isArchivableId(id) || std::isnan(percent))
        return false;
    double& object = client->achievements[id];
    // An id new to the map starts at 0 and is sent. One already at 100 is not sent again unless a
    // failed report is pending.
    bool shouldSend = object < 100;
    object = std::min(percent, 100.0);
    auto pending = client->stored.find(id);
    if (pending != client->stored.end()) {
        if (pending->second > 0) {
            // The higher value wins: with 60 owed and 40 reported now, 60 is sent. The debt is
            // struck off first, and reportFirst records it again if this attempt fails too.
            object = std::min(100.0, std::max(object, pending->second));
            client->stored.erase(pending);
            client->saveStored();
            shouldSend = true;
        }
    }
    auto cachedIt = client->cached.find(id);
    const double before = cachedIt == client->cached.end() ? 0.0 : cachedIt->second;
    // A lower report cannot take progress back: with 80 cached, a report of 50 gives 80, and the
    // cache counts as unchanged.
    const double after = std::max(object, before);
    const bool cacheChanged = cachedIt == client->cached.end() || after != before;
    client->cached[id] = after;
    object = after;
    // A finished achievement is reported again at every count, the flying support's distance
    // every frame: rewriting the same archive would cost a synced write each time.
    if (saveCache && (cacheChanged || client->cachedUnsaved))
        client->saveCached();
    if (!shouldSend)
        return false;
    // Comes last because reportFirst may send at once, and it reads the merged percentage from
    // `achievements`.
    addToQueue(client, id);
    // With 100 cached and 30 known from the service, a report of 50 sends 100 but returns false,
    // so the achievement does not count as newly finished.
    return before < 100 && after >= 100;
}

void reportStoredAchievements(const std::shared_ptr<Client>& client)
{
    // A copy is walked, because reportPercent erases entries from `stored` and a failing report
    // can put them back.
    std::vector<std::pair<std::string, double>> snapshot(client->stored.begin(), client->stored.end());
    for (const auto& [id, percent] : snapshot) {
        if (percent > 0) {
            reportPercent(id, percent, true);
        } else {
            // reportPercent clears only debts above 0, so an entry of 0 would otherwise stay in
            // the archive.
            client->stored.erase(id);
            client->saveStored();
        }
    }
    // The banners need their art: while the bundle still loads, the local progress waits for the
    // next sign-in.
    auto* resources = dynamic_cast<ResourceMgr*>(::resourceMgr);
    if (resources && !resources->isAllLoaded())
        return;
    for (const auto& [id, percent] : AchievementPreferences::achievementsProgress()) {
        // Passing false holds back the cache archive, which is written once after the loop instead
        // of for each id.
        if (reportPercent(id, percent, false))
            Achievement::queueBannerForId(id);
    }
    client->saveCached();
}

// Asks the service for the player's percentages; an answer for an earlier sign-in is dropped.
void loadAchievements(const std::shared_ptr<Client>& client)
{
    std::weak_ptr<Client> weak = client;
    const unsigned generation = client->generation;
    client->backend->loadAchievements([weak, generation](bool loaded, const Percents& percents) {
        std::shared_ptr<Client> c = weak.lock();
        if (!c || c->generation != generation || !loaded)
            return;
        for (const auto& [id, percent] : percents) {
            // The service's value replaces ours even when it is lower; the next report raises it
            // again from `cached`. NaN fails both comparisons and is skipped, and ids the answer
            // does not name keep their value.
            if (percent >= 0 && percent <= 100)
                c->achievements[id] = percent;
        }
    });
}

// Handles every sign-in answer, including a later one from the same backend. A failed one leaves
// the client in place but signed out, with empty maps and an empty queue.
void signedIn(const std::shared_ptr<Client>& client, bool ok, const std::string& playerId)
{
    client->writeDeferredCache(); // the earlier player's, before its path changes
    // Raised before new requests are made, so that they carry the new number and answers to older
    // ones are dropped.
    client->generation++;
    client->queue.clear();
    client->achievements.clear();
    client->stored.clear();
    client->cached.clear();
    // The flag makes the first saving report write the archive even if it changes no percentage.
    client->cachedUnsaved = true;
    client->isLoggedIn = ok;
    if (!ok)
        return;
    // Room for 32 hexadecimal digits and the NUL.
    char digest[33];
    md5Hex(playerId.data(), playerId.size(), digest);
    // Both isLoggedIn and the digest have to be set before the archives are read: the path is
    // empty without the first and named by the second.
    client->playerDigest = digest;
    loadAchievements(client);
    client->stored = readArchive(client->storedPath());
    client->cached = readArchive(client->cachedPath());
    reportStoredAchievements(client);
    // Called last, when the archives are read and the owed reports are queued.
    if (SocialGamingNetwork::onSignedIn)
        SocialGamingNetwork::onSignedIn();
}

} // namespace

void SocialGamingNetwork::setup(std::unique_ptr<GameServiceBackend> backend)
{
    Type = 1;
    Mode = 4;
    // The earlier client goes first, writing its deferred cache, even when the new backend is null
    // and no service follows.
    cleanUp();
    if (!backend)
        return;
    auto client = std::make_shared<Client>();
    client->backend = std::move(backend);
    // Set before signIn, because a backend may answer at once and reportPercent works on
    // `instance`; with it unset, the owed reports would be refused.
    instance = client;
    // The client owns the backend, and a backend that kept a strong reference in its callback
    // would keep both alive for good.
    std::weak_ptr<Client> weak = client;
    client->backend->signIn([weak](bool ok, const std::string& playerId) {
        if (std::shared_ptr<Client> c = weak.lock())
            signedIn(c, ok, playerId);
    });
}

void SocialGamingNetwork::cleanUp()
{
    if (instance)
        instance->writeDeferredCache();
    instance.reset();
}

bool SocialGamingNetwork::isSocialNetworkAvailable()
{
    return instance != nullptr;
}

bool SocialGamingNetwork::isPlayerLoggedIn()
{
    return instance && instance->isLoggedIn;
}

GameServiceBackend* SocialGamingNetwork::backend()
{
    return instance ? instance->backend.get() : nullptr;
}

void SocialGamingNetwork::showAchievementsView()
{
    if (isPlayerLoggedIn() && achievementsViewOpener)
        achievementsViewOpener();
}

void SocialGamingNetwork::showLeaderboardsView()
{
    if (isPlayerLoggedIn() && leaderboardsViewOpener)
        leaderboardsViewOpener();
}

void SocialGamingNetwork::updateAchievementsProgress()
{
    std::shared_ptr<Client> client = instance;
    if (!client || !client->isLoggedIn)
        return;
    loadAchievements(client);
}

bool SocialGamingNetwork::reportAchievementPercent(const std::string& fullId, double percent)
{
    return reportPercent(fullId, percent, true);
}

void SocialGamingNetwork::reportScoreForCategory(int64_t score, const std::string& category)
{
    if (isPlayerLoggedIn())
        instance->backend->reportScore(category, score);
}

void SocialGamingNetwork::reportScoresForCategories(const std::vector<std::pair<std::string, int64_t>>& scores)
{
    if (isPlayerLoggedIn() && !scores.empty())
        instance->backend->reportScores(scores);
}

const char* SocialGamingNetwork::getProviderName()
{
    return instance ? instance->backend->providerName() : "";
}

std::map<std::string, double> SocialGamingNetwork::cachedAchievements()
{
    return isPlayerLoggedIn() ? instance->cached : Percents{};
}

std::map<std::string, double> SocialGamingNetwork::storedAchievements()
{
    return isPlayerLoggedIn() ? instance->stored : Percents{};
}

int SocialGamingNetwork::queuedReports()
{
    // The report in flight counts too, since it stays at the front until it is answered.
    return instance ? static_cast<int>(instance->queue.size()) : 0;
}

std::string SocialGamingNetwork::storedArchivePath()
{
    return instance ? instance->storedPath() : std::string();
}

std::string SocialGamingNetwork::cachedArchivePath()
{
    return instance ? instance->cachedPath() : std::string();
}

int SocialGamingNetwork::getUnlockedAchievementsCount()
{
    // -1 tells a signed-out state from a player with nothing finished, who gets 0.
    if (!isPlayerLoggedIn())
        return -1;
    // Counts our own reports as well, whether or not the service has confirmed them.
    return static_cast<int>(std::count_if(instance->achievements.begin(), instance->achievements.end(),
                                          [](const auto& entry) { return entry.second >= 100; }));
}
