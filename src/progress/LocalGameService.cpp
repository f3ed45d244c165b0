/*
 * Keeps achievements and scores in memory, loaded from one text file at construction and written
 * back when a report raises a value. Answers are closures in a process-wide queue that
 * deliverAnswers empties. An answer to loadAchievements shares the live map by pointer, and a
 * report that would change the map copies it first if such an answer is still waiting. A damaged
 * file is dropped whole.
 */
#include "progress/LocalGameService.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "framework/Device.h"
#include "framework/YString.h"
#include "math/MD5.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace {

// Compared exactly with the first line, so a changed text makes existing files read as damaged.
const char* const HEADER = "wumpet-gameservice 1";

// The queued closures own what they need and never refer to the service, so they can still run
// after it is destroyed.
std::deque<std::function<void()>>& answers()
{
    static std::deque<std::function<void()>> queue;
    return queue;
}

void later(std::function<void()> answer)
{
    answers().push_back(std::move(answer));
}

// A key stands between a space and a tab on a line of its own, so blanks, tabs and line breaks
// inside it would break the file. Bytes above 0x7f pass.
bool isKey(const std::string& key)
{
    if (key.empty() || key.size() > 256)
        return false;
    for (unsigned char c : key) {
        if (c <= ' ' || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace

LocalGameService::LocalGameService() : content_(read())
{
    achievements_ = std::make_shared<std::map<std::string, double>>(std::move(content_.achievements));
    content_.achievements.clear();
}

std::map<std::string, double>& LocalGameService::achievementsToChange()
{
    // More than one owner means a queued answer still points at this map. The copy leaves that
    // answer with the values from when it was asked for.
    if (achievements_.use_count() > 1)
        achievements_ = std::make_shared<std::map<std::string, double>>(*achievements_);
    return *achievements_;
}

LocalGameService::~LocalGameService()
{
    if (unsaved_)
        write();
}

std::string LocalGameService::filePath()
{
    return platform::storage::dataDir() + "/gameservice.txt";
}

std::string LocalGameService::playerId()
{
    YString* udid = Device::getUDID();
    const std::string device = udid ? udid->asUtf8() : std::string();
    char digest[33];
    md5Hex(device.data(), device.size(), digest);
    return "local-" + std::string(digest, 12);
}

LocalGameService::Content LocalGameService::read()
{
    std::string bytes;
    // No file is the normal first start: empty content, without a message.
    if (!platform::storage::readWholeFile(filePath(), bytes))
        return {};
    std::istringstream in(bytes);
    std::string line;
    Content content;
    bool ended = false;
    bool ok = std::getline(in, line) && line == HEADER;
    while (ok && std::getline(in, line)) {
        if (line == "end") {
            ended = true;
            break;
        }
        const size_t tab = line.find('\t');
        if (line.size() < 3 || line[1] != ' ' || tab == std::string::npos) {
            ok = false;
            break;
        }
        // For "s asia_lb" with a tab and 1200, the tab is at index 9, so the key is the 7
        // characters from index 2 and the number starts at index 10.
        const std::string key = line.substr(2, tab - 2);
        const char* number = line.c_str() + tab + 1;
        char* stop = nullptr;
        // strtoll sets errno on overflow but does not clear it, so an earlier error would condemn
        // a good score.
        errno = 0;
        if (!isKey(key) || *number == '\0') {
            ok = false;
        } else if (line[0] == 'a') {
            const double percent = std::strtod(number, &stop);
            ok = *stop == '\0';
            // A number that parses but is out of range loses just its own entry; one that does not
            // parse condemns the file.
            if (ok && percent >= 0 && percent <= 100)
                content.achievements[key] = percent;
        } else if (line[0] == 's') {
            const long long score = std::strtoll(number, &stop, 10);
            ok = *stop == '\0' && errno == 0;
            if (ok && score >= 0)
                content.scores[key] = score;
        } else {
            ok = false;
        }
    }
    // Without the "end" line the file was cut short, and its readable part is not used either.
    if (!ok || !ended) {
        std::fprintf(stderr, "game service: %s is damaged, starting it again\n", filePath().c_str());
        return {};
    }
    return content;
}

bool LocalGameService::write() const
{
    std::string text = std::string(HEADER) + "\n";
    char number[40];
    for (const auto& [id, percent] : *achievements_) {
        // Seventeen significant digits bring a double back exactly.
        std::snprintf(number, sizeof number, "%.17g", percent);
        text += "a " + id + "\t" + number + "\n";
    }
    for (const auto& [category, score] : content_.scores)
        text += "s " + category + "\t" + std::to_string(score) + "\n";
    text += "end\n";
    platform::storage::makeDirs(platform::storage::dataDir());
    if (!platform::storage::writeFileAtomically(filePath(), text)) {
        std::fprintf(stderr, "game service: cannot write %s\n", filePath().c_str());
        return false;
    }
    return true;
}

void LocalGameService::signIn(std::function<void(bool, const std::string&)> done)
{
    const std::string id = playerId();
    later([done, id] { done(true, id); });
}

void LocalGameService::loadAchievements(std::function<void(bool, const std::map<std::string, double>&)> done)
{
    std::shared_ptr<const std::map<std::string, double>> now = achievements_;
    later([done, now] { done(true, *now); });
}

void LocalGameService::reportAchievement(const std::string& fullId, double percent, std::function<void(bool)> done)
{
    bool ok = isKey(fullId) && percent >= 0 && percent <= 100;
    if (ok) {
        // A first report enters the achievement even at 0 %.
        const auto it = achievements_->find(fullId);
        // With 40 kept, a report of 30 leaves this null, so nothing is copied or written; 55 makes
        // the map private if needed and points at the value to raise.
        double* kept = it == achievements_->end() || percent > it->second ? &achievementsToChange()[fullId] : nullptr;
        if (kept && percent > *kept) {
            *kept = percent;
            // A throwaway profile's progress only has to reach the next run: one write at the end
            // instead of a new file at every cut.
            if (platform::storage::isInThrowawayProfile(filePath()))
                unsaved_ = true;
            else
                ok = write();
        }
    }
    later([done, ok] { done(ok); });
}

bool LocalGameService::keepScore(const std::string& category, int64_t score)
{
    if (!isKey(category) || score < 0)
        return false;
    auto it = content_.scores.find(category);
    // An equal score changes nothing, which spares a write.
    if (it != content_.scores.end() && it->second >= score)
        return false;
    content_.scores[category] = score;
    return true;
}

void LocalGameService::reportScore(const std::string& category, int64_t score)
{
    if (keepScore(category, score))
        write();
}

void LocalGameService::reportScores(const std::vector<std::pair<std::string, int64_t>>& scores)
{
    bool changed = false;
    // keepScore stands first so that it runs for each score; behind a true `changed` it would be
    // skipped.
    for (const auto& [category, score] : scores)
        changed = keepScore(category, score) || changed;
    if (changed)
        write();
}

void LocalGameService::loadScores(std::function<void(bool, const std::map<std::string, int64_t>&)> done)
{
    later([done, copy = content_.scores] { done(true, copy); });
}

int LocalGameService::deliverAnswers()
{
    // Called every frame: an empty deque still allocates.
    if (answers().empty())
        return 0;
    // Swapped out first: an answer that asks for something new adds to the emptied queue, and its
    // own answer waits for the next call.
    std::deque<std::function<void()>> now;
    now.swap(answers());
    for (auto& answer : now)
        answer();
    return static_cast<int>(now.size());
}
