#pragma once
// What the game needs from a game service: a signed-in player, that player's achievements with
// their percentages, one report at a time with an answer, and scores per leaderboard. A backend
// answers on the main thread, and never inside the call that asked.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class GameServiceBackend {
public:
    virtual ~GameServiceBackend() = default;

    // ok false: nobody is signed in. The id names the player's archives, never a path as it is.
    virtual void signIn(std::function<void(bool ok, const std::string& playerId)> done) = 0;
    // Full id → percent of every achievement the service holds for the player.
    virtual void loadAchievements(std::function<void(bool ok, const std::map<std::string, double>&)> done) = 0;
    // One achievement's percentage; done(false) when the service refused it.
    virtual void reportAchievement(const std::string& fullId, double percent, std::function<void(bool ok)> done) = 0;
    // A score for a leaderboard id; the answer is not awaited.
    virtual void reportScore(const std::string& category, int64_t score) = 0;
    // Several scores at once, in order (a sign-in reports every pack's); one report each unless
    // the backend can do better.
    virtual void reportScores(const std::vector<std::pair<std::string, int64_t>>& scores)
    {
        for (const auto& [category, score] : scores)
            reportScore(category, score);
    }
    // Leaderboard id → the player's best score there.
    virtual void loadScores(std::function<void(bool ok, const std::map<std::string, int64_t>&)> done) = 0;
    virtual const char* providerName() const = 0;
};
