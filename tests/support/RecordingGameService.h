#pragma once
// A game service that records what the game reports to it, and the achievements' record the scene
// and element tests read: an AchievementRecord in a fixture signs a recording service in (with
// in-memory preferences and a scratch data folder when the test has none) for as long as it lives.
//
// Header only: a test program that uses it links the progress library anyway.
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Preferences.h"
#include "platform/storage/Paths.h"
#include "platform/storage/UserDefaults.h"
#include "progress/Achievement.h"
#include "progress/AchievementPreferences.h"
#include "progress/GameServiceBackend.h"
#include "progress/SocialGamingNetwork.h"
#include "support/TempDir.h"

namespace testsupport {

class RecordingGameService : public GameServiceBackend {
public:
    struct Report {
        std::string id;
        double percent;
    };
    // What the service holds; shared, so a test can read it after the client took the backend.
    struct State {
        std::vector<Report> sent;                    // every achievement report, oldest first
        std::vector<std::pair<std::string, int64_t>> scores;
        std::map<std::string, double> achievements; // what loadAchievements answers
        std::deque<std::function<void()>> answers;  // waiting for pump()
        bool answerAtOnce = false;                   // answer inside the call (the scene's record)
        bool signInOk = true;
        std::string playerId = "player-1";
        std::deque<bool> reportResults;              // the next answers; ok when empty

        // Delivers the answers waiting now, as the next frame would.
        int pump()
        {
            std::deque<std::function<void()>> now;
            now.swap(answers);
            for (auto& answer : now)
                answer();
            return static_cast<int>(now.size());
        }
        std::vector<double> sentFor(const std::string& id) const
        {
            std::vector<double> out;
            for (const Report& r : sent) {
                if (r.id == id)
                    out.push_back(r.percent);
            }
            return out;
        }
    };

    explicit RecordingGameService(std::shared_ptr<State> state) : state(std::move(state)) {}

    void signIn(std::function<void(bool, const std::string&)> done) override
    {
        const bool ok = state->signInOk;
        const std::string id = state->playerId;
        answer([done, ok, id] { done(ok, id); });
    }
    void loadAchievements(std::function<void(bool, const std::map<std::string, double>&)> done) override
    {
        const auto copy = state->achievements;
        answer([done, copy] { done(true, copy); });
    }
    void reportAchievement(const std::string& fullId, double percent, std::function<void(bool)> done) override
    {
        state->sent.push_back(Report{fullId, percent});
        bool ok = true;
        if (!state->reportResults.empty()) {
            ok = state->reportResults.front();
            state->reportResults.pop_front();
        }
        if (ok && state->achievements[fullId] < percent)
            state->achievements[fullId] = percent;
        answer([done, ok] { done(ok); });
    }
    void reportScore(const std::string& category, int64_t score) override
    {
        state->scores.emplace_back(category, score);
    }
    void loadScores(std::function<void(bool, const std::map<std::string, int64_t>&)> done) override
    {
        std::map<std::string, int64_t> best;
        for (const auto& [category, score] : state->scores)
            best[category] = std::max(best[category], score);
        answer([done, best] { done(true, best); });
    }
    const char* providerName() const override { return "Recording"; }

private:
    void answer(std::function<void()> call)
    {
        if (state->answerAtOnce)
            call();
        else
            state->answers.push_back(std::move(call));
    }
    std::shared_ptr<State> state;
};

// Signs a recording service in for the scope; the achievements' percentages land in the test's
// preferences, or in in-memory ones this record installs when the test has none.
class AchievementRecord {
public:
    explicit AchievementRecord(bool answerAtOnce = true) : answerAtOnce_(answerAtOnce) { install(); }
    ~AchievementRecord() { uninstall(); }
    AchievementRecord(const AchievementRecord&) = delete;
    AchievementRecord& operator=(const AchievementRecord&) = delete;

    // Forgets everything reported so far: a new service, a new player and no percentages.
    void clear()
    {
        uninstall();
        for (const Achievement* a : Achievement::all())
            AchievementPreferences::setAchievementPercent(a->id(), 0);
        install();
    }
    RecordingGameService::State& service() { return *state_; }

    // The steps an achievement has had, from its stored percentage (short name or full id).
    static int steps(const std::string& name)
    {
        const Achievement* a = Achievement::find(name);
        if (!a)
            return -1;
        return static_cast<int>(std::lround(AchievementPreferences::getAchievementPercent(a->id()) * a->target / 100.0));
    }
    // How often the service was told the achievement is complete.
    int unlocks(const std::string& name) const
    {
        const Achievement* a = Achievement::find(name);
        int n = 0;
        for (const auto& r : state_->sent)
            n += a && r.id == a->id() && r.percent >= 100 ? 1 : 0;
        return n;
    }

private:
    void install()
    {
        if (platform::storage::profileDir().empty()) {
            dir_ = std::make_unique<TempDir>();
            platform::storage::setProfileDir(dir_->path());
        }
        if (!::prefs) {
            platform::storage::UserDefaults::resetStandard();
            ownPrefs_ = Preferences::alloc()->init();
        }
        state_ = std::make_shared<RecordingGameService::State>();
        state_->answerAtOnce = answerAtOnce_;
        // A player of its own: the archives of the one before are not this one's.
        static int players = 0;
        state_->playerId = "player-" + std::to_string(++players);
        SocialGamingNetwork::setup(std::make_unique<RecordingGameService>(state_));
    }
    void uninstall()
    {
        SocialGamingNetwork::cleanUp();
        if (ownPrefs_) {
            if (::prefs == ownPrefs_)
                ::prefs = nullptr;
            ownPrefs_->release();
            ownPrefs_ = nullptr;
            platform::storage::UserDefaults::resetStandard();
        }
        if (dir_) {
            platform::storage::setProfileDir("");
            dir_.reset();
        }
    }

    bool answerAtOnce_;
    std::shared_ptr<RecordingGameService::State> state_;
    Preferences* ownPrefs_ = nullptr;
    std::unique_ptr<TempDir> dir_;
};

} // namespace testsupport
