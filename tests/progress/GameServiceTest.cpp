// The game service client's report queue, cache, resend and archives, and the local service.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "framework/Device.h"
#include "platform/storage/Paths.h"
#include "progress/Achievement.h"
#include "progress/LocalGameService.h"
#include "progress/SocialGamingNetwork.h"
#include "support/RecordingGameService.h"
#include "support/SaveDataFixture.h"

namespace {

const std::string ID = "grp.com.korvo.wumpet.acFans100";

// Names that begin with a dot are left out, among them "." and "..". A directory that cannot be
// opened gives an empty list, just like an empty one.
std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    return names;
}

// Signs a player in on a recording service that answers when pumped, so a test decides when an
// answer arrives and can look at the state before it.
class GameService : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        record = std::make_unique<testsupport::AchievementRecord>(false);
        service().pump(); // signed in
        ASSERT_TRUE(SocialGamingNetwork::isPlayerLoggedIn());
    }
    void TearDown() override
    {
        record.reset();
        // Answers the local service still has waiting are run here, while the test's save data is
        // still in place.
        LocalGameService::deliverAnswers();
        SaveDataTest::TearDown();
    }
    testsupport::RecordingGameService::State& service() { return record->service(); }
    // The same player signs in again, as at the next start.
    void signInAgain()
    {
        // The state is shared with the service: the client owns the service, and the test can go
        // on reading what was sent through the state.
        auto state = std::make_shared<testsupport::RecordingGameService::State>();
        // The archives belong to a player, so the same id is what lets the new client find what
        // the old one wrote.
        state->playerId = service().playerId;
        SocialGamingNetwork::setup(std::make_unique<testsupport::RecordingGameService>(state));
        state->pump();
        again = state;
    }

    std::unique_ptr<testsupport::AchievementRecord> record;
    // Null until signInAgain() is called; service() goes on giving the first state.
    std::shared_ptr<testsupport::RecordingGameService::State> again;
};

TEST_F(GameService, AReportNeverLowersWhatTheServiceIsTold)
{
    // 150 is cut to 100 before it is sent. The result is true because this report completes the
    // achievement.
    EXPECT_TRUE(SocialGamingNetwork::reportAchievementPercent(ID, 150));
    service().pump();
    EXPECT_EQ(std::vector<double>{100}, service().sentFor(ID));
    EXPECT_EQ(100, SocialGamingNetwork::cachedAchievements()[ID]);

    const std::string other = "grp.com.korvo.wumpet.acPaused200";
    EXPECT_FALSE(SocialGamingNetwork::reportAchievementPercent(other, 60));
    service().pump();
    // The service is sent the cached 60 again, not 40. The result stays false, as nothing is
    // completed.
    EXPECT_FALSE(SocialGamingNetwork::reportAchievementPercent(other, 40)) << "60 is cached";
    service().pump();
    EXPECT_TRUE(SocialGamingNetwork::reportAchievementPercent(other, 100)) << "completes now";
    service().pump();
    // Already complete, so the result is false this time and nothing is sent: three values for
    // four reports.
    EXPECT_FALSE(SocialGamingNetwork::reportAchievementPercent(other, 100));
    service().pump();
    EXPECT_EQ((std::vector<double>{60, 60, 100}), service().sentFor(other)) << "the third report sends nothing";
}

TEST_F(GameService, TheCachedArchiveIsRewrittenOnlyWhenItWouldChangeOrLastFailed)
{
    const std::string cached = SocialGamingNetwork::cachedArchivePath();
    SocialGamingNetwork::reportAchievementPercent(ID, 100);
    service().pump();
    ASSERT_NE(std::string::npos, testsupport::readFile(cached).find(ID));

    // The same 100 again would write the same archive.
    ASSERT_EQ(0, unlink(cached.c_str()));
    // Neither the value nor the archive's text would change, so the deleted file must not come
    // back.
    SocialGamingNetwork::reportAchievementPercent(ID, 100);
    service().pump();
    EXPECT_NE(0, access(cached.c_str(), F_OK)) << "rewritten though nothing changed";

    // A write that fails is made again at the next report, changed or not.
    ASSERT_EQ(0, mkdir(cached.c_str(), 0700));
    const std::string other = "grp.com.korvo.wumpet.acPaused200";
    SocialGamingNetwork::reportAchievementPercent(other, 40);
    service().pump();
    ASSERT_EQ(0, rmdir(cached.c_str()));
    // This report changes nothing itself, so only the memory of the failed write can bring the
    // file back. It is written whole, with the 40 that was missed.
    SocialGamingNetwork::reportAchievementPercent(ID, 100);
    service().pump();
    const std::string text = testsupport::readFile(cached);
    EXPECT_NE(std::string::npos, text.find(ID));
    EXPECT_NE(std::string::npos, text.find(other + "\t40\n"));
}

TEST_F(GameService, TheSecondReportWaitsForTheFirstsAnswer)
{
    SocialGamingNetwork::reportAchievementPercent(ID, 10);
    SocialGamingNetwork::reportAchievementPercent(ID, 20);
    EXPECT_EQ(1u, service().sent.size()) << "one in flight";
    // The report in flight is counted until it is answered, so both are in the queue.
    EXPECT_EQ(2, SocialGamingNetwork::queuedReports());
    service().pump();
    // The first pump answers 10, and that answer sends 20. The second pump answers 20 and empties
    // the queue.
    EXPECT_EQ((std::vector<double>{10, 20}), service().sentFor(ID));
    service().pump();
    EXPECT_EQ(0, SocialGamingNetwork::queuedReports());
}

TEST_F(GameService, AFailedReportIsStoredAndResentAtTheNextSignIn)
{
    // One scripted failure. Only the first answer fails; the resend later on succeeds.
    service().reportResults = {false};
    SocialGamingNetwork::reportAchievementPercent(ID, 30);
    service().pump();
    EXPECT_EQ(30, SocialGamingNetwork::storedAchievements()[ID]);
    EXPECT_NE(std::string::npos, testsupport::readFile(SocialGamingNetwork::storedArchivePath()).find(ID));

    signInAgain();
    // Signing in is enough: the stored 30 goes out without a new report.
    EXPECT_EQ(std::vector<double>{30}, again->sentFor(ID));
    EXPECT_TRUE(SocialGamingNetwork::storedAchievements().empty()) << "removed once resent";
    // Finishes the resend before the next sign-in, which must then find nothing left to send.
    again->pump();
    signInAgain();
    EXPECT_TRUE(again->sentFor(ID).empty());
}

TEST_F(GameService, APendingEightyBeatsAReportOfFifty)
{
    service().reportResults = {false};
    SocialGamingNetwork::reportAchievementPercent(ID, 80);
    service().pump();
    ASSERT_EQ(80, SocialGamingNetwork::storedAchievements()[ID]);
    // Forgets the 80 already sent, so that the list below holds only what the second report sends.
    service().sent.clear();
    // The client's own object is still at 80; a report of 50 brings the pending value with it.
    SocialGamingNetwork::reportAchievementPercent(ID, 50);
    service().pump();
    // The higher of the pending 80 and the new 50 is sent, and its success removes the stored
    // entry.
    EXPECT_EQ(std::vector<double>{80}, service().sentFor(ID));
    EXPECT_TRUE(SocialGamingNetwork::storedAchievements().empty());
}

TEST_F(GameService, SignedOutReportsNothing)
{
    record.reset();
    EXPECT_FALSE(SocialGamingNetwork::isPlayerLoggedIn());
    EXPECT_FALSE(SocialGamingNetwork::reportAchievementPercent(ID, 50));
    // -1 stands for unknown; 0 would claim that a signed-in player has unlocked nothing.
    EXPECT_EQ(-1, SocialGamingNetwork::getUnlockedAchievementsCount());
    EXPECT_EQ("", SocialGamingNetwork::storedArchivePath());
    EXPECT_TRUE(filesIn(dir.path() + "/achievements").empty());
}

TEST_F(GameService, APlayerIdNeverReachesAPath)
{
    // Path steps, a slash, a null byte and a name longer than common file systems allow. The third
    // is built with its length of 8 because a plain C string would end at the null byte, leaving
    // "nul".
    const std::string ids[] = {"../../etc/passwd", "a/b", std::string("nul\0here", 8), std::string(500, 'x'), ".."};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id.substr(0, 20));
        auto state = std::make_shared<testsupport::RecordingGameService::State>();
        state->playerId = id;
        // With answers given inside the call, neither the sign-in nor the report needs a pump.
        state->answerAtOnce = true;
        // A failed report is what gets the stored archive written, so there is a file name to look
        // at.
        state->reportResults = {false};
        SocialGamingNetwork::setup(std::make_unique<testsupport::RecordingGameService>(state));
        SocialGamingNetwork::reportAchievementPercent(ID, 40);
        const std::string stored = SocialGamingNetwork::storedArchivePath();
        const std::string name = stored.substr(stored.rfind('/') + 1);
        // Cut at the last slash, the path must leave exactly the documents directory; an id that
        // brought its own slashes would lengthen it.
        EXPECT_EQ(platform::storage::documentsDir(), stored.substr(0, stored.rfind('/')));
        // The part after the prefix has 32 characters for each id, whether the id has two
        // characters or 500.
        EXPECT_EQ(std::string("storedAchievements2_").size() + 32, name.size()) << name;
        EXPECT_NE("", testsupport::readFile(stored));
    }
    SocialGamingNetwork::cleanUp();
    // No file with another kind of name may turn up in the directory. rfind(prefix, 0) == 0 tests
    // whether the name starts with the prefix.
    for (const std::string& f : filesIn(platform::storage::documentsDir()))
        EXPECT_TRUE(f.rfind("storedAchievements2_", 0) == 0 || f.rfind("cachedAchievements_", 0) == 0 ||
                    f.rfind("userdefaults.txt", 0) == 0 || f.find("keychain") != std::string::npos)
            << f;
}

TEST_F(GameService, DamagedArchivesReadAsEmptyAndAreWrittenWhole)
{
    const std::string cached = SocialGamingNetwork::cachedArchivePath();
    // kept is the number of entries the reader should accept. A missing end line or a line without
    // its percent rejects the whole archive, good lines included. A percent out of range costs
    // only its own entry: 150 and -1 go, y at 20 stays. A report of 150 would be cut to 100
    // instead.
    const struct {
        const char* what;
        std::string text;
        size_t kept;
    } cases[] = {
        {"garbage", "\x01\x02garbage", 0},
        {"no end line", "wumpet-achievements 1\n" + ID + "\t50\n", 0},
        {"a cut line", "wumpet-achievements 1\n" + ID + "\nend\n", 0},
        {"a percent out of range is dropped", "wumpet-achievements 1\n" + ID + "\t150\nx\t-1\ny\t20\nend\n", 1},
    };
    for (const auto& c : cases) {
        // The running client is ended before its file is replaced, so that the damaged text is
        // what the next sign-in reads.
        SocialGamingNetwork::cleanUp();
        testsupport::writeFile(cached, c.text);
        signInAgain();
        EXPECT_EQ(c.kept, SocialGamingNetwork::cachedAchievements().size()) << c.what;
        // A rise from nothing, which makes the client write the archive again. It is read back
        // without a pump, so the write does not wait for the service's answer.
        SocialGamingNetwork::reportAchievementPercent(ID, 10);
        const std::string now = testsupport::readFile(cached);
        // Header at the very start and end line present: the file was replaced, not added to.
        EXPECT_EQ(0u, now.rfind("wumpet-achievements 1\n", 0)) << c.what;
        EXPECT_NE(std::string::npos, now.find("\nend\n")) << c.what;
    }
}

// Some achievements are reported every frame (the flying support's distance): only a rise is
// written to the cache file.
TEST_F(GameService, TheCacheIsWrittenOnlyWhenItRises)
{
    const std::string cached = SocialGamingNetwork::cachedArchivePath();
    SocialGamingNetwork::reportAchievementPercent(ID, 40);
    ASSERT_NE(std::string::npos, testsupport::readFile(cached).find(ID));
    // With the file gone, any write by the next two reports would show as a new file.
    std::remove(cached.c_str());
    // An equal value and then a lower one; neither is a rise over the cached 40.
    SocialGamingNetwork::reportAchievementPercent(ID, 40);
    SocialGamingNetwork::reportAchievementPercent(ID, 30);
    EXPECT_FALSE(std::ifstream(cached).good()) << "nothing rose, nothing written";
    SocialGamingNetwork::reportAchievementPercent(ID, 50);
    EXPECT_NE(std::string::npos, testsupport::readFile(cached).find("\t50\n"));
}

TEST_F(GameService, TheLocalServiceKeepsTheHighestAndAnswersAtTheNextFrame)
{
    record.reset();
    SocialGamingNetwork::setup(std::make_unique<LocalGameService>());
    // The local service also answers later than the call, so code that works with it cannot come
    // to rely on an immediate sign-in.
    EXPECT_FALSE(SocialGamingNetwork::isPlayerLoggedIn()) << "not inside the call";
    LocalGameService::deliverAnswers();
    ASSERT_TRUE(SocialGamingNetwork::isPlayerLoggedIn());
    const std::string player = LocalGameService::playerId();
    // "local-" takes 6 characters, which leaves 12 for the rest of the id.
    EXPECT_EQ(18u, player.size());
    EXPECT_EQ(0u, player.rfind("local-", 0));

    SocialGamingNetwork::reportAchievementPercent(ID, 40);
    SocialGamingNetwork::reportScoreForCategory(1200, "grp.com.korvo.wumpet.middle_ages_lb");
    SocialGamingNetwork::reportScoreForCategory(900, "grp.com.korvo.wumpet.middle_ages_lb");
    SocialGamingNetwork::reportScoreForCategory(-5, "grp.com.korvo.wumpet.renaissance_lb");
    // Only the achievement is waiting: the three scores do not go through the report queue.
    EXPECT_EQ(1, SocialGamingNetwork::queuedReports());
    LocalGameService::deliverAnswers();
    EXPECT_EQ(0, SocialGamingNetwork::queuedReports());
    LocalGameService::Content content = LocalGameService::read();
    EXPECT_EQ(40, content.achievements[ID]);
    // 900 did not replace 1200, and the negative score made no entry for its category.
    EXPECT_EQ(1u, content.scores.size());
    EXPECT_EQ(1200, content.scores["grp.com.korvo.wumpet.middle_ages_lb"]);

    // A damaged file reads as empty and the next report writes it whole.
    SocialGamingNetwork::cleanUp();
    // Without the end line the whole file is refused, though the achievement's line is well
    // formed. The next text has its end line, and there 500 and -7 are dropped one by one.
    testsupport::writeFile(LocalGameService::filePath(), "wumpet-gameservice 1\na " + ID + "\t50\ns x\t-7\n");
    EXPECT_TRUE(LocalGameService::read().achievements.empty());
    testsupport::writeFile(LocalGameService::filePath(), "wumpet-gameservice 1\na " + ID + "\t500\ns x\t-7\nend\n");
    content = LocalGameService::read();
    EXPECT_TRUE(content.achievements.empty() && content.scores.empty()) << "out of range is dropped";
    // Used directly, without the client, to see the service's own callback: not called inside
    // reportAchievement(), but once the answers are delivered.
    LocalGameService service;
    bool answered = false;
    service.reportAchievement(ID, 20, [&](bool ok) { answered = ok; });
    EXPECT_FALSE(answered);
    LocalGameService::deliverAnswers();
    EXPECT_TRUE(answered);
    EXPECT_EQ(20, LocalGameService::read().achievements[ID]);
}

TEST_F(GameService, AnAnswerShowsTheAchievementsAsTheyWereWhenAsked)
{
    record.reset();
    const std::string other = "grp.com.korvo.wumpet.acSpiders10";
    testsupport::writeFile(LocalGameService::filePath(), "wumpet-gameservice 1\na " + ID + "\t10\nend\n");
    LocalGameService service;
    std::vector<std::map<std::string, double>> answers;
    // Each answer is copied into the list, so the answers can be compared after all of them have
    // arrived.
    auto keep = [&](bool ok, const std::map<std::string, double>& percents) {
        EXPECT_TRUE(ok);
        answers.push_back(percents);
    };
    service.loadAchievements(keep);
    // Reports between the question and its answer, the first one entering an id at 0 %.
    service.reportAchievement(other, 0, [](bool) {});
    service.reportAchievement(ID, 70, [](bool) {});
    service.loadAchievements(keep);
    service.reportAchievement(ID, 90, [](bool) {});
    // Both answers arrive in this one delivery, after all three reports. They can differ only if
    // each keeps the percents from the moment of its question: 10 for the first, 70 and the new
    // entry at 0 for the second, and 90 for neither.
    LocalGameService::deliverAnswers();
    ASSERT_EQ(2u, answers.size());
    EXPECT_EQ((std::map<std::string, double>{{ID, 10}}), answers[0]);
    EXPECT_EQ((std::map<std::string, double>{{ID, 70}, {other, 0}}), answers[1]);
    service.loadAchievements(keep);
    LocalGameService::deliverAnswers();
    ASSERT_EQ(3u, answers.size());
    EXPECT_EQ((std::map<std::string, double>{{ID, 90}, {other, 0}}), answers[2]);
    EXPECT_EQ(90, LocalGameService::read().achievements[ID]);
}

TEST_F(GameService, ScoresReportedTogetherKeepEachBestAndLeaveTheFileAloneWhenNoneRises)
{
    record.reset();
    SocialGamingNetwork::setup(std::make_unique<LocalGameService>());
    LocalGameService::deliverAnswers();
    ASSERT_TRUE(SocialGamingNetwork::isPlayerLoggedIn());
    const std::string a = "grp.com.korvo.wumpet.middle_ages_lb", b = "grp.com.korvo.wumpet.renaissance_lb";
    SocialGamingNetwork::reportScoreForCategory(500, a);
    // The batch is worked through entry by entry: 400 is below the 500 already held, the key with
    // a space and the -3 are refused, and 70 beats the 0 before it.
    SocialGamingNetwork::reportScoresForCategories({{a, 400}, {b, 0}, {"bad key", 9}, {b, -3}, {b, 70}});
    // Read without delivering answers: scores are in the file when the call returns.
    LocalGameService::Content content = LocalGameService::read();
    EXPECT_EQ((std::map<std::string, int64_t>{{a, 500}, {b, 70}}), content.scores);

    struct stat before = {};
    ASSERT_EQ(0, stat(LocalGameService::filePath().c_str(), &before));
    // One score equal to the best and one below it, so there is nothing to save.
    SocialGamingNetwork::reportScoresForCategories({{a, 500}, {b, 7}});
    struct stat after = {};
    ASSERT_EQ(0, stat(LocalGameService::filePath().c_str(), &after));
    // Putting a new file in the old one's place would change the inode even if the text were the
    // same.
    EXPECT_EQ(before.st_ino, after.st_ino) << "nothing rose: no write";
}

TEST_F(GameService, AThrowawayProfileWritesAchievementsOnceWhenTheServiceGoesAPlayersAtEachReport)
{
    record.reset();
    for (const bool throwaway : {false, true}) {
        SCOPED_TRACE(throwaway ? "throwaway" : "durable");
        // The directory stays the same; only the throwaway flag changes.
        platform::storage::setProfileDir(platform::storage::profileDir(), throwaway);
        // Each round starts without a file, so the 60 of the durable round cannot pass for the
        // throwaway round's result.
        std::remove(LocalGameService::filePath().c_str());
        {
            LocalGameService service;
            service.reportAchievement(ID, 30, [](bool) {});
            service.reportAchievement(ID, 60, [](bool) {});
            LocalGameService::deliverAnswers();
            // In the throwaway round nothing has been written yet, and looking up a missing id in
            // the map gives 0.
            EXPECT_EQ(throwaway ? 0.0 : 60.0, LocalGameService::read().achievements[ID]);
        }
        // The service went out of scope just above, which is when a throwaway profile's
        // achievements are written.
        EXPECT_EQ(60, LocalGameService::read().achievements[ID]) << "the next run starts from it";
    }
    // The flag is global and would otherwise stay with the tests that follow.
    platform::storage::setProfileDir(platform::storage::profileDir(), false);
}

TEST_F(GameService, AThrowawayProfileWritesTheCachedArchiveOnceWhenTheClientEndsAPlayersAtEachReport)
{
    const std::string other = "grp.com.korvo.wumpet.acPaused200";
    for (const bool throwaway : {false, true}) {
        SCOPED_TRACE(throwaway ? "throwaway" : "durable");
        platform::storage::setProfileDir(platform::storage::profileDir(), throwaway);
        signInAgain();
        const std::string cached = SocialGamingNetwork::cachedArchivePath();
        std::remove(cached.c_str());
        // The rounds use different values because the client may start the second one from the 50
        // cached in the first. 70 still rises above that and can only come from the second round.
        SocialGamingNetwork::reportAchievementPercent(other, throwaway ? 30 : 20);
        SocialGamingNetwork::reportAchievementPercent(other, throwaway ? 70 : 50);
        again->pump();
        // A missing file reads as empty text, so npos means not written yet; 0 means that the file
        // begins with the header.
        EXPECT_EQ(throwaway ? std::string::npos : 0u, testsupport::readFile(cached).find("wumpet-achievements"));
        // Ending the client is what writes a throwaway profile's archive; the sign-in after it
        // reads the value back from the disk.
        SocialGamingNetwork::cleanUp();
        signInAgain();
        EXPECT_EQ(throwaway ? 70 : 50, SocialGamingNetwork::cachedAchievements()[other]) << "the next run starts from it";
    }
    platform::storage::setProfileDir(platform::storage::profileDir(), false);
}

} // namespace
