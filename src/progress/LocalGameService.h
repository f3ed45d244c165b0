#pragma once
// The game service of the desktop: the player is always signed in ("local-" and 12 hex digits of
// the MD5 of the device id), and the service keeps the highest percent per achievement and each
// leaderboard's best score in <data folder>/gameservice.txt, written atomically (in a throwaway
// profile the achievements are written once, when the service goes). Answers wait
// for deliverAnswers(), which the root calls once a frame, so none comes inside the call.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "progress/GameServiceBackend.h"

class LocalGameService : public GameServiceBackend {
public:
    LocalGameService();
    ~LocalGameService() override;

    void signIn(std::function<void(bool ok, const std::string& playerId)> done) override;
    void loadAchievements(std::function<void(bool ok, const std::map<std::string, double>&)> done) override;
    void reportAchievement(const std::string& fullId, double percent, std::function<void(bool ok)> done) override;
    void reportScore(const std::string& category, int64_t score) override;
    // Written once for all of them: each write is flushed to the disk.
    void reportScores(const std::vector<std::pair<std::string, int64_t>>& scores) override;
    void loadScores(std::function<void(bool ok, const std::map<std::string, int64_t>&)> done) override;
    const char* providerName() const override { return "LocalGameService"; }

    // Main thread, once a frame: calls the answers queued so far; returns how many.
    static int deliverAnswers();
    static std::string filePath();
    static std::string playerId();

    // What the file holds; a damaged file reads as empty.
    struct Content {
        std::map<std::string, double> achievements;
        std::map<std::string, int64_t> scores;
    };
    static Content read();

private:
    bool write() const;
    // Keeps the score when it is the leaderboard's best; true when the content changed.
    bool keepScore(const std::string& category, int64_t score);
    // The achievements, shared with the answers still queued: each sign-in loads them, and a
    // copy is made only when a report changes them while an answer holds the old ones.
    std::map<std::string, double>& achievementsToChange();
    std::shared_ptr<std::map<std::string, double>> achievements_;
    Content content_; // the scores; its achievements stay empty
    bool unsaved_ = false; // achievements not yet written (throwaway profile only)
};
