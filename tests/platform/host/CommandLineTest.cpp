/*
 * Runs parseCommandLine on short argument lists and checks the options it fills in or the exact
 * message it refuses with. The first tests cover the flags that are accepted, their defaults and
 * the edges of their ranges; the last one is a table of refused command lines. Nothing here opens
 * a window or reads a file: names such as "t.txt" are only carried through as text.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/host/CommandLine.h"

namespace {

using platform::CommandLineResult;
using platform::parseCommandLine;

// Puts the program name in front, as a real argv has it, so the tests list only the flags. The
// vector is taken by value because it is changed here. No null pointer follows the last argument,
// unlike in main, so the parser has to go by the count.
CommandLineResult parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "wumpet");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, NoFlagsOpenTheWindowAtTheDesignSize)
{
    const CommandLineResult r = parse({});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.options.headless);
    // -1 means that no frame count was given; 0 is a count of its own, as --frames=0 shows further
    // down.
    EXPECT_EQ(-1, r.options.frames);
    EXPECT_EQ(640, r.options.width);
    EXPECT_EQ(960, r.options.height);
}

TEST(CommandLine, NowIsALocalTime)
{
    const CommandLineResult r = parse({"--now", "2014-02-01T00:00:01"});
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.options.hasNow);
    // struct tm counts years from 1900 and months from 0, so 114 and 1 are February 2014. The
    // expected value goes through mktime rather than being a fixed number, so the test holds in
    // whatever time zone it runs.
    struct tm f = {};
    f.tm_year = 114;
    f.tm_mon = 1;
    f.tm_mday = 1;
    f.tm_sec = 1;
    // A negative value lets mktime work out whether summer time applies on that date; the zero
    // left by the initialiser would claim that it does not.
    f.tm_isdst = -1;
    EXPECT_EQ(static_cast<double>(std::mktime(&f)), r.options.now);
    EXPECT_FALSE(parse({}).options.hasNow);
}

TEST(CommandLine, EveryFlagTakesItsValueSeparatelyOrAfterAnEqualsSign)
{
    // The two ways of giving a value are mixed in one call on purpose: a flag that took one
    // argument too many or too few would shift the flags after it.
    const CommandLineResult r = parse({"--headless", "--frames", "120", "--fixed-dt", "--screenshot=out.png",
                                       "--size", "320x480", "--touches", "t.txt", "--profile=p", "--data", "d"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(120, r.options.frames);
    EXPECT_TRUE(r.options.fixedDt);
    EXPECT_EQ("out.png", r.options.screenshot);
    EXPECT_EQ(320, r.options.width);
    EXPECT_EQ(480, r.options.height);
    EXPECT_EQ("t.txt", r.options.touches);
    EXPECT_EQ("p", r.options.profile);
    EXPECT_EQ("d", r.options.data);
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    // Zero is the lowest count accepted and must not be mistaken for a missing one.
    EXPECT_EQ(0, parse({"--frames=0"}).options.frames);
}

TEST(CommandLine, TheDataCheckTakesTheBundleAndTheScreenSize)
{
    // The size is the one setting besides the bundle that this check accepts; the table of refused
    // lines below shows other flags being turned away.
    const CommandLineResult r = parse({"--check-data", "--data", "bundle", "--size=1536x2048"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.checkData);
    EXPECT_EQ("bundle", r.options.data);
    EXPECT_EQ(1536, r.options.width);
    EXPECT_FALSE(parse({}).options.checkData);
}

TEST(CommandLine, PortraitScreensFromTheSmallestPhoneUpAreTaken)
{
    // These sit on the limits: 320x480 is the smallest screen, 480x480 is square and so still no
    // wider than tall, and 16384 is the largest side.
    for (const char* size : {"320x480", "480x480", "640x1136", "16384x16384"}) {
        const CommandLineResult r = parse({"--size", size});
        EXPECT_TRUE(r.ok) << size << ": " << r.error;
    }
}

TEST(CommandLine, StraightIntoALevelOrAMapWithTheHeadlessRunsFlags)
{
    // The text "3:12" is kept as given and is also split into pack 3 and level 12, both counted
    // from 1. The other flags are those of a headless run, to show that a level run accepts them
    // together.
    CommandLineResult r = parse({"--level", "3:12", "--headless", "--frames", "5", "--fixed-dt", "--touches", "t.txt",
                                 "--screenshot", "s.png", "--data", "d", "--profile", "p"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ("3:12", r.options.level);
    EXPECT_EQ(3, r.options.levelPack);
    EXPECT_EQ(12, r.options.levelIndex);
    EXPECT_TRUE(r.options.levelRun());

    // The path may climb out of its folder with "..": it is kept exactly as typed, without the
    // rule that bundle file names follow.
    r = parse({"--map=../maps/x.xml", "--headless"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ("../maps/x.xml", r.options.map);
    EXPECT_TRUE(r.options.levelRun());
    EXPECT_FALSE(r.options.noDraw);
    // --headless is needed here, since --no-draw is refused without it.
    r = parse({"--map", "x.xml", "--headless", "--no-draw"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.noDraw);
    EXPECT_FALSE(parse({}).options.levelRun());
    EXPECT_FALSE(parse({}).options.trace);
    EXPECT_TRUE(parse({"--trace", "--headless"}).options.trace);
    EXPECT_EQ("on", parse({"--cloud", "on", "--level", "1:1"}).options.cloud);
    EXPECT_EQ("leaderboards", parse({"--show", "leaderboards"}).options.show);
    EXPECT_EQ("challenge", parse({"--show", "challenge"}).options.show);
    EXPECT_EQ("off", parse({"--cloud=off"}).options.cloud);

    // After --check-map the plain arguments are collected as files, in their order. A single
    // leading dash does not end the list, so "-dash.xml" is a file, while a word with two dashes
    // such as --headless is read as a flag and then refused.
    r = parse({"--check-map", "a.xml", "b/c.xml", "-dash.xml"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ((std::vector<std::string>{"a.xml", "b/c.xml", "-dash.xml"}), r.options.checkMaps);

    r = parse({"--check-solutions", "--data", "d", "--digests", "out.txt"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ("out.txt", r.options.digests);
}

TEST(CommandLine, HintFlagsGoWithALevelRun)
{
    // --record-positions is given alone and must switch recording on as well, so that code asking
    // only for record sees it.
    CommandLineResult r = parse({"--level", "1:1", "--record-positions"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.record);
    EXPECT_TRUE(r.options.recordPositions);
    // --follow-hint is only accepted beside --hint, and --hint excludes --record, which therefore
    // has to stay false.
    r = parse({"--map", "m.xml", "--hint", "--follow-hint", "--hints", "p/hints.bin"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.hint);
    EXPECT_TRUE(r.options.followHint);
    EXPECT_FALSE(r.options.record);
    EXPECT_EQ("p/hints.bin", r.options.hints);
}

TEST(CommandLine, TheSolutionCheckTakesAProcessCount)
{
    // Without --jobs the count is 1, not 0, so it can be used as a number of processes as it
    // stands. 64 below is the upper limit and is still accepted.
    EXPECT_EQ(1, parse({"--check-solutions"}).options.jobs);
    const CommandLineResult r = parse({"--check-solutions", "--jobs", "8", "--data", "d"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.checkSolutions);
    EXPECT_EQ(8, r.options.jobs);
    EXPECT_EQ(64, parse({"--check-solutions", "--jobs=64"}).options.jobs);
}

// Each case pairs a command line with the whole message expected, so a change of wording in the
// parser has to be made here too. A message quotes the value as typed, which is why the same
// sentence recurs with different endings. Errors in a single flag are reported ahead of missing
// partners or clashes: "--check-solutions --digests" complains about the missing value.
TEST(CommandLine, BadFlagsAreRefusedWithAReason)
{
    // Some neighbouring cases differ in one point only. "0x960" breaks the range of 1 to 16384,
    // while "10x10" is within it and fails the portrait rule, so each gets its own message.
    // February 30 must be refused, although mktime would quietly turn it into March 2.
    // "2014-6-01T12:00:000" has 19 characters like a correct time, so checking the length is not
    // enough. "-3" after --frames is read as its value, not as another flag, and 99999999999 does
    // not fit in a 32-bit int.
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"level1"}, "unexpected argument \"level1\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames wants a whole number of frames from 0 up, not \"-3\""},
        {{"--frames", "12x"}, "--frames wants a whole number of frames from 0 up, not \"12x\""},
        {{"--frames", "99999999999"}, "--frames wants a whole number of frames from 0 up, not \"99999999999\""},
        {{"--size", "640"}, "--size wants WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"640\""},
        {{"--size", "0x960"}, "--size wants WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"0x960\""},
        {{"--size", "640x-1"}, "--size wants WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"640x-1\""},
        {{"--size=99999x2"}, "--size wants WIDTHxHEIGHT in pixels, each from 1 to 16384, not \"99999x2\""},
        {{"--size", "10x10"}, "--size wants a portrait screen (no wider than tall) of at least 320x480 pixels, not \"10x10\""},
        {{"--size", "319x480"}, "--size wants a portrait screen (no wider than tall) of at least 320x480 pixels, not \"319x480\""},
        {{"--size", "320x479"}, "--size wants a portrait screen (no wider than tall) of at least 320x480 pixels, not \"320x479\""},
        {{"--size", "960x640"}, "--size wants a portrait screen (no wider than tall) of at least 320x480 pixels, not \"960x640\""},
        {{"--screenshot="}, "--screenshot needs a non-empty value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--check-data=yes"}, "--check-data takes no value"},
        {{"--check-data", "--headless"}, "--check-data takes only --data and --size"},
        {{"--frames", "3", "--check-data"}, "--check-data takes only --data and --size"},
        {{"--check-data", "--profile", "p"}, "--check-data takes only --data and --size"},
        {{"--check-data", "--map", "m.xml"}, "--check-data takes only --data and --size"},
        {{"--map", "a.xml", "--level", "1:1"}, "--map and --level exclude each other"},
        {{"--map="}, "--map needs a non-empty value"},
        {{"--cloud", "yes"}, "--cloud wants on or off, not \"yes\""},
        {{"--cloud"}, "--cloud needs a value"},
        {{"--show", "settings"}, "--show wants achievements, leaderboards or challenge, not \"settings\""},
        {{"--now", "2014-02-30T00:00:00"}, "--now wants YYYY-MM-DDTHH:MM:SS, a local date and time, not \"2014-02-30T00:00:00\""},
        {{"--now", "2014-06-01 12:00:00"}, "--now wants YYYY-MM-DDTHH:MM:SS, a local date and time, not \"2014-06-01 12:00:00\""},
        {{"--now", "2014-06-01T24:00:00"}, "--now wants YYYY-MM-DDTHH:MM:SS, a local date and time, not \"2014-06-01T24:00:00\""},
        {{"--now", "2014-6-01T12:00:000"}, "--now wants YYYY-MM-DDTHH:MM:SS, a local date and time, not \"2014-6-01T12:00:000\""},
        {{"--level", "1"}, "--level wants PACK:LEVEL, two whole numbers from 1, not \"1\""},
        {{"--level", "0:3"}, "--level wants PACK:LEVEL, two whole numbers from 1, not \"0:3\""},
        {{"--level", "2:-1"}, "--level wants PACK:LEVEL, two whole numbers from 1, not \"2:-1\""},
        {{"--level", "2:3:4"}, "--level wants PACK:LEVEL, two whole numbers from 1, not \"2:3:4\""},
        {{"--level=a:b"}, "--level wants PACK:LEVEL, two whole numbers from 1, not \"a:b\""},
        {{"--check-map"}, "--check-map needs at least one map file"},
        {{"--check-map", "--headless"}, "--check-map needs at least one map file"},
        {{"--check-map", "a.xml", "--headless"}, "--check-map takes only map files"},
        {{"--check-map", "a.xml", "--map", "b.xml"}, "--check-map takes only map files"},
        {{"--digests", "d.txt"}, "--digests needs --check-solutions"},
        {{"--check-solutions", "--digests"}, "--digests needs a value"},
        {{"--check-solutions", "--digests="}, "--digests needs a non-empty value"},
        {{"--no-draw"}, "--no-draw needs --headless"},
        {{"--no-draw=1", "--headless"}, "--no-draw takes no value"},
        {{"--headless", "--no-draw", "--screenshot", "s.png"}, "--no-draw paints nothing for --screenshot to write"},
        {{"--check-data", "--no-draw"}, "--check-data takes only --data and --size"},
        {{"--check-map", "a.xml", "--no-draw"}, "--check-map takes only map files"},
        {{"--trace=1"}, "--trace takes no value"},
        {{"--check-data", "--trace"}, "--check-data takes only --data and --size"},
        {{"--check-map", "a.xml", "--trace"}, "--check-map takes only map files"},
        {{"--record"}, "--record, --record-positions, --hint, --follow-hint and --hints need --level or --map"},
        {{"--hints", "h.bin"}, "--record, --record-positions, --hint, --follow-hint and --hints need --level or --map"},
        {{"--level", "1:1", "--hints="}, "--hints needs a non-empty value"},
        {{"--level", "1:1", "--record", "--hint"}, "--record and --hint exclude each other"},
        {{"--level", "1:1", "--follow-hint"}, "--follow-hint needs --hint"},
        {{"--level", "1:1", "--hint=1"}, "--hint takes no value"},
        {{"--check-solutions", "--jobs", "0"}, "--jobs wants a whole number of processes from 1 to 64, not \"0\""},
        {{"--check-solutions", "--jobs", "65"}, "--jobs wants a whole number of processes from 1 to 64, not \"65\""},
        {{"--check-solutions", "--jobs", "two"}, "--jobs wants a whole number of processes from 1 to 64, not \"two\""},
        {{"--check-solutions", "--jobs"}, "--jobs needs a value"},
        {{"--jobs", "4"}, "--jobs goes with --check-solutions or --check-play"},
        {{"--check-solutions", "--headless"}, "--check-solutions takes only --data, --jobs and --digests"},
    };
    for (const auto& c : cases) {
        const CommandLineResult r = parse(c.first);
        // The expected message is printed on failure to name the case, because the loop gives the
        // same source position for all of them.
        EXPECT_FALSE(r.ok) << c.second;
        // Compared even when the line was wrongly accepted, so the report then also shows what
        // error held.
        EXPECT_EQ(c.second, r.error);
    }
}

} // namespace
