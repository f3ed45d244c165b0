// The desktop's analytics clients record each event they take as a JSON line in the cache folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "platform/storage/Paths.h"
#include "progress/AnalyticsEvents.h"
#include "progress/AnalyticsRecorder.h"
#include "support/SaveDataFixture.h"
#include "support/TempDir.h"

using testsupport::S;

namespace {

// Checks the JSON lines that logged events leave in the recorder's file. An event goes through
// AnalyticsEvents, which must be set up first; its mask chooses the clients, and each chosen
// client adds one line built by jsonLine. recorded() reads the file back and linesOf cuts it into
// lines. The set-up state is static, so the fixture resets it before and after each test.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text closed by a newline counts as a line: "a\nb" gives just "a". A record written
    // without its newline would be missing from the result and fail the count.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class AnalyticsRecording : public testsupport::SaveDataTest {
protected:
    void SetUp() override
    {
        SaveDataTest::SetUp();
        AnalyticsEvents::reset();
    }
    void TearDown() override
    {
        AnalyticsEvents::reset();
        SaveDataTest::TearDown();
    }
    std::vector<std::string> recorded() { return linesOf(testsupport::readFile(AnalyticsRecorder::path())); }
};

TEST_F(AnalyticsRecording, ALineHasTheTimeTheClientTheNameAndSortedParameters)
{
    YDictionary* params = YDictionary::dictionary();
    params->setObjectforKey(YNumber::numberWithInt(-3), S("b"));
    params->setObjectforKey(S("say \"hi\"\\\n\x01"), S("a"));
    params->setObjectforKey(YNumber::numberWithDouble(0.5), S("c"));
    // The time is cut to whole milliseconds, not rounded: 1700000000123.9 is written as
    // 1700000000123.
    EXPECT_EQ("{\"t\":1700000000123,\"client\":2,\"event\":\"LEVEL\",\"params\":"
              "{\"a\":\"say \\\"hi\\\"\\\\\\n\\u0001\",\"b\":-3,\"c\":0.5}}",
              AnalyticsRecorder::jsonLine(1700000000123.9, 2, S("LEVEL"), params));
    // Null parameters still give an empty object, so a reader of the lines can count on the params
    // key.
    EXPECT_EQ("{\"t\":0,\"client\":1,\"event\":\"E\",\"params\":{}}", AnalyticsRecorder::jsonLine(0, 1, S("E"), nullptr));
}

TEST_F(AnalyticsRecording, EachChannelOfTheMaskRecordsOnceAndNothingBeforeSetup)
{
    AnalyticsEvents::logEventWithParams(S("EARLY"), YDictionary::dictionary(), 7);
    EXPECT_TRUE(recorded().empty()) << "an event before setup is dropped";
    AnalyticsEvents::setup();
    YDictionary* params = YDictionary::dictionary();
    params->setObjectforKey(YNumber::numberWithInt(4), S("level"));
    AnalyticsEvents::logEventWithParams(S("ONE"), params, 1);
    AnalyticsEvents::logEventWithParams(S("TWO"), params, 2);
    // Mask 7 has the bits 1, 2 and 4 set, but two clients record. ONE and TWO give a line each and
    // BOTH gives two, which makes the four lines expected.
    AnalyticsEvents::logEventWithParams(S("BOTH"), params, 7);
    const std::vector<std::string> lines = recorded();
    ASSERT_EQ(4u, lines.size());
    const std::string app = std::string("\"app\":\"") + YBuildConfig::APP_NAME + "\"";
    struct Expect {
        const char* client;
        const char* event;
        bool superProperties;
    };
    const Expect expected[] = {{"\"client\":1", "\"event\":\"ONE\"", false},
                               {"\"client\":2", "\"event\":\"TWO\"", true},
                               {"\"client\":1", "\"event\":\"BOTH\"", false},
                               {"\"client\":2", "\"event\":\"BOTH\"", true}};
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(lines[i]);
        EXPECT_NE(std::string::npos, lines[i].find(expected[i].client));
        EXPECT_NE(std::string::npos, lines[i].find(expected[i].event));
        EXPECT_NE(std::string::npos, lines[i].find("\"level\":4"));
        // The app name and version are added for client 2 alone, while the event's own level
        // parameter must be in the lines of both clients.
        EXPECT_EQ(expected[i].superProperties, lines[i].find(app) != std::string::npos);
        EXPECT_EQ(expected[i].superProperties, lines[i].find("\"version\":\"") != std::string::npos);
    }
}

TEST_F(AnalyticsRecording, PastOneMebibyteTheFileMovesAsideAndANewOneStarts)
{
    // The test writes the file itself before any event does, so it makes the cache folder first.
    platform::storage::makeDirs(platform::storage::cacheDir());
    // Ten bytes are left before the limit, fewer than any event line needs, so the next event must
    // cause the move. The old content has to arrive whole under the .1 name, and the new file
    // holds only the new line.
    const std::string full(AnalyticsRecorder::ROTATE_BYTES - 10, 'x');
    ASSERT_TRUE(testsupport::writeFile(AnalyticsRecorder::path(), full));
    AnalyticsEvents::setup();
    AnalyticsEvents::logEventWithParams(S("AFTER"), nullptr, 1);
    EXPECT_EQ(full, testsupport::readFile(AnalyticsRecorder::path() + ".1"));
    const std::vector<std::string> lines = recorded();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("AFTER"));
}

} // namespace
