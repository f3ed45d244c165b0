// Recorded solutions: touches into replay events, the binary file both ways and against broken
// bytes, and the text form the levels are kept in.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "framework/SerialIo.h"
#include "platform/storage/AtomicFile.h"
#include "play/HintsFile.h"
#include "play/HintsText.h"
#include "scene/MapCheck.h"
#include "support/TempDir.h"

using testsupport::TempDir;

namespace {

// The pair is (pack, level), both counted from zero, in the order the two key words stand in a
// binary record.
const std::pair<unsigned, unsigned> K00{0, 0};
const std::pair<unsigned, unsigned> K01{0, 1};

// Rows in the tables list time, finger, kind, x, y, while addTouch takes time, kind, x, y, finger.
// hintOf does the reordering, so build rows in this order and direct addTouch calls in the other.
struct Sample {
    float time;
    int finger;
    int kind;
    float x;
    float y;
};

// Feeds the samples in the order given, not sorted by time, then processes them, so the result
// already carries its replay events.
LevelHint hintOf(const std::vector<Sample>& samples)
{
    LevelHint hint;
    for (const Sample& s : samples)
        hint.addTouch(s.time, s.kind, s.x, s.y, s.finger);
    hint.process();
    return hint;
}

// What a replay makes of the samples: per event its start, type, finger, length and path size.
struct Expected {
    float start;
    // 1 is a swipe and 2 is a tap.
    int type;
    int touchIndex;
    // Sum of the distances between successive points of the gesture, not the distance from start
    // to end.
    float length;
    size_t points;
};

struct ProcessCase {
    const char* name;
    std::vector<Sample> samples;
    // Listed in the order the replay holds them, since the test walks both side by side.
    std::vector<Expected> events;
};

TEST(LevelHintProcess, TouchFeedsBecomeTapsAndSwipes)
{
    // Kinds in the rows are 0 for began, 1 for moved, 2 for ended and 3 for cancelled. The 29 and
    // 35 px rows bracket the point where a tap turns into a swipe. The row with moves ends 20 px
    // from its start but travels 20 + 20 + 20 = 60, so it is a swipe of 60. The joined taps keep
    // the first start of 1.0 and gather all 4 points, yet the 10 px jump between them adds nothing
    // to the length.
    const ProcessCase cases[] = {
        {"a short press is a tap", {{1.0f, 0, 0, 100, 100}, {1.1f, 0, 2, 110, 100}}, {{1.0f, 2, 0, 10, 2}}},
        {"35 px is a swipe", {{1.0f, 0, 0, 100, 100}, {1.1f, 0, 2, 135, 100}}, {{1.0f, 1, 0, 35, 2}}},
        {"29 px is still a tap", {{1.0f, 0, 0, 100, 100}, {1.1f, 0, 2, 129, 100}}, {{1.0f, 2, 0, 29, 2}}},
        {"the length runs along the moves",
         {{1.0f, 0, 0, 0, 0}, {1.1f, 0, 1, 20, 0}, {1.2f, 0, 1, 20, 20}, {1.3f, 0, 2, 0, 20}},
         {{1.0f, 1, 0, 60, 4}}},
        {"two taps 0.3 s and 10 px apart are one",
         {{1.0f, 0, 0, 100, 100}, {1.1f, 0, 2, 100, 100}, {1.4f, 0, 0, 110, 100}, {1.45f, 0, 2, 110, 100}},
         {{1.0f, 2, 0, 0, 4}}},
        {"0.6 s apart they are two",
         {{1.0f, 0, 0, 100, 100}, {1.1f, 0, 2, 100, 100}, {1.7f, 0, 0, 110, 100}, {1.75f, 0, 2, 110, 100}},
         {{1.0f, 2, 0, 0, 2}, {1.7f, 2, 0, 0, 2}}},
        {"25 px apart they are two",
         {{1.0f, 0, 0, 100, 100}, {1.1f, 0, 2, 100, 100}, {1.2f, 0, 0, 125, 100}, {1.25f, 0, 2, 125, 100}},
         {{1.0f, 2, 0, 0, 2}, {1.2f, 2, 0, 0, 2}}},
        {"swipes of two fingers at one time: the lower finger's stays",
         {{1.0f, 1, 0, 0, 200}, {1.0f, 0, 0, 0, 0}, {1.2f, 0, 2, 50, 0}, {1.2f, 1, 2, 90, 200}},
         {{1.0f, 1, 0, 50, 2}}},
        {"an end then moves without a began keep the path; no new event",
         {{1.0f, 0, 0, 100, 100}, {1.1f, 0, 2, 110, 100}, {1.2f, 0, 1, 150, 100}, {1.3f, 0, 2, 160, 100}},
         {{1.0f, 2, 0, 10, 2}}},
        {"kind 4 is skipped", {{1.0f, 0, 0, 100, 100}, {1.05f, 0, 4, 300, 300}, {1.1f, 0, 2, 110, 100}},
         {{1.0f, 2, 0, 10, 2}}},
        {"a cancelled tap keeps its finger", {{1.0f, 2, 0, 100, 100}, {1.1f, 2, 3, 105, 100}}, {{1.0f, 2, 2, 5, 2}}},
        {"a cancelled swipe is finger 0's", {{1.0f, 2, 0, 100, 100}, {1.1f, 2, 3, 150, 100}}, {{1.0f, 1, 0, 50, 2}}},
        {"unknown kinds and fingers are not replayed",
         {{1.0f, -1, 0, 1, 1}, {1.1f, -1, 2, 2, 2}, {1.0f, 9, 0, 1, 1}, {1.1f, 9, 2, 2, 2}, {2.0f, 0, 7, 1, 1}},
         {}},
    };
    for (const ProcessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelHint hint = hintOf(c.samples);
        // Must stop the test on a mismatch: the loop below advances the iterator once per expected
        // event and would run past the end of a shorter replay.
        ASSERT_EQ(hint.replayEvents.size(), c.events.size());
        auto it = hint.replayEvents.begin();
        for (const Expected& e : c.events) {
            EXPECT_FLOAT_EQ(it->first, e.start);
            EXPECT_EQ(it->second.type, e.type);
            EXPECT_EQ(it->second.touchIndex, e.touchIndex);
            // The length is a float sum of distances, so it is compared with a tolerance, while
            // the start is a recorded time taken over as it stands.
            EXPECT_NEAR(it->second.length, e.length, 1e-3);
            EXPECT_EQ(it->second.path.size(), e.points);
            ++it;
        }
    }
}

// Processing is guarded by a flag that addTouch clears, so repeated calls are cheap and events
// come back only after a new touch.
TEST(LevelHintProcess, RunsOnceUntilTheTouchesChange)
{
    LevelHint hint = hintOf({{1.0f, 0, 0, 100, 100}, {1.1f, 0, 2, 110, 100}});
    // Emptying the events by hand leaves the hint marked as processed. If the next process() did
    // the work again, the tap would reappear here.
    hint.replayEvents.clear();
    hint.process();
    EXPECT_TRUE(hint.replayEvents.empty());
    hint.addTouch(3.0f, 0, 5, 5, 0);
    hint.addTouch(3.1f, 2, 5, 5, 0);
    hint.process();
    // Two events, not one: the second run goes over all the touches, so the tap at 1.0 returns
    // beside the new one at 3.0.
    EXPECT_EQ(hint.replayEvents.size(), 2u);
    // Asking for a step that was not recorded inserts an empty record under it, which is why the
    // count on the next line is 1.
    EXPECT_EQ(hint.candyRecord(9).size(), 0u);
    EXPECT_EQ(hint.candyRecords.count(9), 1u);
}

// --- the binary file ---

LevelHint sampleHint(bool positions)
{
    // A swipe of three samples at three times, so three touch groups. Later tests rely on that
    // count of 3.
    LevelHint hint = hintOf({{0.5f, 0, 0, 100.25f, 200}, {0.55f, 0, 1, 120, 200}, {0.6f, 0, 2, 160.5f, 201}});
    // A second sample in the 0.6 group gives the file a group with more than one sample.
    hint.touches[0.6f].push_back(LevelHint::RecordTouch{0, 1, 3, 4});
    // The push above goes around addTouch, so the flag has to be cleared by hand or process()
    // would return without looking at the new sample.
    hint.processed = false;
    hint.process();
    if (positions) {
        hint.hasCandyRecords = true;
        // Slots 0 and 17 leave a gap, so a format that stored positions by order instead of by
        // slot number would fail the comparison.
        hint.addCandyRecord({{0, Vector{1.5f, 2.5f}}, {17, Vector{-3, 4}}}, 1);
        hint.addCandyRecord({{7, Vector{9, 9}}}, 2);
    }
    return hint;
}

HintMap sampleMap()
{
    // Keys go in out of order, and levels with and without positions are mixed, so a file made
    // from this has both values of the flag byte. Written order is (0, 2), (0, 11), (1, 4).
    HintMap hints;
    hints[{1, 4}] = sampleHint(true);
    hints[{0, 2}] = sampleHint(false);
    hints[{0, 11}] = hintOf({{2.0f, 0, 0, 1, 1}, {2.1f, 0, 2, 1, 1}});
    return hints;
}

// Walks both maps in step. A failed ASSERT here returns from this helper only, and the calling
// test carries on.
void expectSame(const HintMap& a, const HintMap& b)
{
    // Equal sizes are what keeps j valid, since the loop tests only i against its end. The inner
    // loops depend on their own size checks in the same way.
    ASSERT_EQ(a.size(), b.size());
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        EXPECT_EQ(i->first, j->first);
        const LevelHint& x = i->second;
        const LevelHint& y = j->second;
        EXPECT_EQ(x.hasCandyRecords, y.hasCandyRecords);
        ASSERT_EQ(x.touches.size(), y.touches.size());
        for (auto g = x.touches.begin(), h = y.touches.begin(); g != x.touches.end(); ++g, ++h) {
            EXPECT_EQ(g->first, h->first);
            ASSERT_EQ(g->second.size(), h->second.size());
            // Samples are compared by their bytes, so 0.0 and -0.0 count as different although ==
            // calls them equal.
            for (size_t k = 0; k < g->second.size(); ++k)
                EXPECT_EQ(std::memcmp(&g->second[k], &h->second[k], sizeof(LevelHint::RecordTouch)), 0);
        }
        // Positions are compared only where the flag says the level has them; records left in a
        // hint without the flag are ignored.
        if (x.hasCandyRecords) {
            ASSERT_EQ(x.candyRecords.size(), y.candyRecords.size());
            for (auto s = x.candyRecords.begin(), t = y.candyRecords.begin(); s != x.candyRecords.end(); ++s, ++t) {
                EXPECT_EQ(s->first, t->first);
                ASSERT_EQ(s->second.size(), t->second.size());
                for (auto e = s->second.begin(), f = t->second.begin(); e != s->second.end(); ++e, ++f) {
                    EXPECT_EQ(e->first, f->first);
                    EXPECT_EQ(e->second.x, f->second.x);
                    EXPECT_EQ(e->second.y, f->second.y);
                }
            }
        }
        // Events are derived from the touches and are not stored, so a matching count shows that
        // the reader has also processed what it read.
        EXPECT_EQ(x.replayEvents.size(), y.replayEvents.size());
    }
}

// Little-endian, with no bounds check: the caller must know that four bytes follow. Each byte is
// widened before its shift, because a byte of 0x80 or more shifted by 24 would not fit a signed
// int.
uint32_t u32At(const std::vector<unsigned char>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(HintsFile, WriteThenReadGivesTheSameMap)
{
    const HintMap hints = sampleMap();
    const std::vector<unsigned char> bytes = HintsFile::write(hints);
    HintMap read;
    const HintsFile::ReadResult result = HintsFile::read(bytes.data(), bytes.size(), read, "test");
    EXPECT_TRUE(result.complete) << result.fault;
    EXPECT_EQ(result.levelsRead, 3);
    expectSame(hints, read);
}

TEST(HintsFile, RecordsFollowTheLayoutInAscendingKeysEachVersion2)
{
    // The higher key is inserted first, yet (0, 5) has to come first in the bytes.
    HintMap hints;
    hints[{1, 0}] = hintOf({{0.25f, 3, 2, 7, 8}});
    hints[{0, 5}] = LevelHint();
    const std::vector<unsigned char> b = HintsFile::write(hints);
    // count, then (0, 5): version 2, no groups, no positions; then (1, 0) with one sample.
    ASSERT_EQ(b.size(), 4u + 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 4 + 16 + 1);
    EXPECT_EQ(u32At(b, 0), 2u);
    EXPECT_EQ(u32At(b, 4), 0u);
    EXPECT_EQ(u32At(b, 8), 5u);
    EXPECT_EQ(u32At(b, 12), 2u);
    EXPECT_EQ(u32At(b, 16), 0u);
    EXPECT_EQ(b[20], 0);
    // The empty record takes four words and a flag byte, 17 bytes, so the next starts at 4 + 17 =
    // 21. From here on the words are no longer aligned, which is why they are put together byte by
    // byte.
    EXPECT_EQ(u32At(b, 21), 1u);
    EXPECT_EQ(u32At(b, 25), 0u);
    EXPECT_EQ(u32At(b, 29), 2u);
    EXPECT_EQ(u32At(b, 33), 1u);
    float time;
    const uint32_t timeBits = u32At(b, 37);
    std::memcpy(&time, &timeBits, 4);
    EXPECT_EQ(time, 0.25f);
    EXPECT_EQ(u32At(b, 41), 1u);
    // touchIndex before kind on file.
    EXPECT_EQ(u32At(b, 45), 3u);
    EXPECT_EQ(u32At(b, 49), 2u);
}

TEST(HintsFile, AVersion1RecordHasNoFlagByteAndNoPositions)
{
    SerialIo::CBinStreamUCharVec out;
    // Two records back to back, 40 bytes each. A reader that expected a flag byte after the first
    // would start the second one byte late and misread its key.
    out.writeU32(2);
    for (uint32_t level : {0u, 1u}) {
        out.writeU32(0);
        out.writeU32(level);
        out.writeU32(1);
        out.writeU32(1);
        out.writeF32(1.0f);
        out.writeU32(1);
        for (int32_t v : {0, 0})
            out.writeI32(v);
        out.writeF32(10);
        out.writeF32(20);
    }
    HintMap read;
    const HintsFile::ReadResult result = HintsFile::read(out.bytes.data(), out.bytes.size(), read, "v1");
    EXPECT_TRUE(result.complete) << result.fault;
    ASSERT_EQ(read.size(), 2u);
    // The version found in the file is kept in the hint.
    EXPECT_EQ(read[K01].version, 1u);
    EXPECT_FALSE(read[K01].hasCandyRecords);
    EXPECT_EQ(read[K01].touches.at(1.0f)[0].x, 10.0f);
}

TEST(HintsFile, ATruncatedFileKeepsTheWholeRecordsBeforeTheCut)
{
    const HintMap hints = sampleMap();
    const std::vector<unsigned char> bytes = HintsFile::write(hints);
    // Where each record ends, to know how many a cut leaves whole.
    std::vector<size_t> ends;
    {
        HintMap one;
        // Starts past the level count, which stands once at the head of the file.
        size_t at = 4;
        for (const auto& entry : hints) {
            one.clear();
            one.insert(entry);
            // Writing one level alone gives its record plus a 4-byte count of its own, so the
            // count is taken off before adding.
            at += HintsFile::write(one).size() - 4;
            ends.push_back(at);
        }
    }
    // Confirms that a record has the same size alone as in the full file; the cut positions below
    // depend on it.
    ASSERT_EQ(ends.back(), bytes.size());
    testing::internal::CaptureStderr();
    // Stops one byte short of the full length, since the uncut file would be complete. The count
    // word still promises 3 levels in every cut of 4 bytes or more.
    for (size_t length = 0; length < bytes.size(); ++length) {
        HintMap read;
        const HintsFile::ReadResult result = HintsFile::read(bytes.data(), length, read, "cut");
        EXPECT_FALSE(result.complete) << length;
        size_t whole = 0;
        // A record that ends exactly at the cut is whole, hence <=.
        while (whole < ends.size() && ends[whole] <= length)
            ++whole;
        EXPECT_EQ(read.size(), whole) << "cut at " << length;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("hints: cut: byte "), std::string::npos);
}

struct BrokenCase {
    const char* name;
    std::vector<unsigned char> bytes;
    // Levels that must still be in the map although the read is reported as incomplete.
    size_t levelsKept;
    const char* said;
};

// Words first, then raw bytes. The tail is for what comes after the one-byte flag, where fields no
// longer fall on word bounds.
std::vector<unsigned char> bytesOf(std::initializer_list<uint32_t> words, std::vector<unsigned char> tail = {})
{
    SerialIo::CBinStreamUCharVec out;
    for (uint32_t w : words)
        out.writeU32(w);
    out.bytes.insert(out.bytes.end(), tail.begin(), tail.end());
    return out.bytes;
}

// Lets a float stand in a list of words. The bits are copied, so NaN and infinity arrive in the
// file unchanged.
uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

TEST(HintsFile, BrokenFilesAreRefusedWhereTheyBreakAndSaidOnce)
{
    const uint32_t huge = 0xffffffffu;
    const uint32_t nan = bitsOf(std::numeric_limits<float>::quiet_NaN());
    const uint32_t inf = bitsOf(std::numeric_limits<float>::infinity());
    // A whole version-2 record of (0, L) with one sample.
    auto record = [](uint32_t level, uint32_t time, uint32_t x) {
        // Key, version, one group with its time, one sample with two zero integers, x and y: ten
        // words, 40 bytes. The file lambda adds a zero flag byte, making 41.
        return std::vector<uint32_t>{0, level, 2, 1, time, 1, 0, 0, x, bitsOf(5)};
    };
    // The count is passed apart from the records so that a case can promise more levels than it
    // supplies.
    auto file = [](std::vector<std::vector<uint32_t>> records, uint32_t count) {
        SerialIo::CBinStreamUCharVec out;
        out.writeU32(count);
        for (const auto& r : records) {
            for (uint32_t w : r)
                out.writeU32(w);
            out.writeU8(0);
        }
        return out.bytes;
    };
    std::vector<unsigned char> absurdLevels = bytesOf({huge});
    // Padding after the count gives the reader bytes to go on with, so the refusal comes from
    // comparing the count with the size and not from running out at once.
    absurdLevels.resize(40, 0);
    // Faults fall into two groups. A bad count or an unknown version ends the reading, and the
    // levels before it stay. A number that is not finite or lies out of reach costs its own level,
    // and reading goes on with the next. For offsets, the x of the first record sits at 4 + 8 * 4
    // = 36.
    const BrokenCase cases[] = {
        {"a level count no file of 40 bytes holds", absurdLevels, 0, "byte 0: 4294967295 levels cannot fit"},
        {"a group count past the end", bytesOf({1, 0, 0, 2, huge}), 0, "byte 16: level 0:0 (from 0): 4294967295 touch groups"},
        {"a sample count past the end", bytesOf({1, 0, 0, 2, 1, bitsOf(1), huge}), 0, "touch samples cannot fit"},
        {"a step count past the end", bytesOf({1, 0, 0, 2, 0}, {1, 0xff, 0xff, 0xff, 0xff}), 0, "position steps"},
        {"an entry count past the end", bytesOf({1, 0, 0, 2, 0}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}),
         0, "positions cannot fit"},
        {"a level count above the records there keeps the whole ones",
         file({record(0, bitsOf(1), bitsOf(1)), record(1, bitsOf(1), bitsOf(1)), record(2, bitsOf(1), bitsOf(1))}, 10),
         3, "byte 0: 10 levels cannot fit in the 123 bytes left"},
        {"version 3 stops there", [&] {
             auto b = file({record(0, bitsOf(1), bitsOf(1)), record(1, bitsOf(1), bitsOf(1))}, 2);
             // Low byte of the second record's version word: 4 for the count, 41 for the first
             // record, 8 for the key, so byte 53 as the message says.
             b[4 + 41 + 8] = 3;
             return b;
         }(),
         1, "byte 53: level 0:1 (from 0): version 3 is not"},
        {"a NaN time drops that record only",
         file({record(0, nan, bitsOf(1)), record(1, bitsOf(1), bitsOf(1))}, 2), 1, "not a finite number"},
        {"an infinite coordinate drops that record only",
         file({record(0, bitsOf(1), bitsOf(1)), record(1, bitsOf(1), inf)}, 2), 1, "level 0:1 (from 0)"},
        {"a finite touch far beyond any level drops that record only",
         file({record(0, bitsOf(1), bitsOf(-1e30f)), record(1, bitsOf(1), bitsOf(1))}, 2), 1,
         "byte 36: level 0:0 (from 0): a coordinate beyond the level's reach; the level is dropped"},
        {"a candy's position far beyond any level drops that record only", [] {
             HintMap hints;
             hints[K00] = sampleHint(true);
             // 3e38 still fits a float, so this gets past a test for finite numbers and has to be
             // caught by the limit on reach.
             hints[K00].addCandyRecord({{0, Vector{100, 3e38f}}}, 5);
             hints[K01] = sampleHint(true);
             return HintsFile::write(hints);
         }(),
         1, "level 0:0 (from 0): a coordinate beyond the level's reach"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        HintMap read;
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        const HintsFile::ReadResult result = HintsFile::read(c.bytes.data(), c.bytes.size(), read, "f.bin");
        const auto took = std::chrono::steady_clock::now() - start;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(read.size(), c.levelsKept);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The message must open with the file name given to read, with nothing printed before it.
        EXPECT_EQ(said.find("hints: f.bin: byte "), 0u) << said;
        // The one newline is the last character, so exactly one line was printed.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "said more than once: " << said;
        // A count is refused before any loop over it: far under any frame.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 50);
    }
}

TEST(HintsFile, PointsAsFarAsAMapReachesAreKept)
{
    // The farthest a map's numbers place anything, in scene points, on every side.
    const float far = static_cast<float>(2 * MapCheck::MAX_NUMBER);
    HintMap hints;
    // Both signs on both axes, so a limit that was checked on one side only, or a strict
    // comparison at the edge, would show up.
    hints[K00] = hintOf({{1.0f, 0, 0, -far, far}, {1.1f, 0, 2, far, -far}});
    hints[K00].hasCandyRecords = true;
    hints[K00].addCandyRecord({{0, Vector{far, -far}}, {17, Vector{-far, far}}}, 1);
    const std::vector<unsigned char> bytes = HintsFile::write(hints);
    HintMap read;
    const HintsFile::ReadResult result = HintsFile::read(bytes.data(), bytes.size(), read, "far");
    EXPECT_TRUE(result.complete) << result.fault;
    expectSame(hints, read);
}

TEST(HintsFile, ACandyRecordWithAPointBeyondReachIsNotTaken)
{
    const float far = static_cast<float>(2 * MapCheck::MAX_NUMBER);
    const struct {
        Vector second;
        bool taken;
    } cases[] = {{{far, -far}, true}, {{far, 1e30f}, false}, {{-1e30f, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second.y);
        SerialIo::CBinStreamUCharVec out;
        // Slot 0 is always a good point. When slot 1 is beyond reach the whole record comes back
        // empty, so a good neighbour is not kept on its own.
        out << LevelHint::CandyRecord{{0, Vector{1, 2}}, {1, c.second}};
        // A marker behind the record. Reading it back as 7 shows that a refused record was still
        // consumed to its end, which lets whatever follows be read from the right place.
        out.writeU32(7);
        SerialIo::CBinStreamReadMemBuf in(out.bytes.data(), uint32_t(out.bytes.size()));
        LevelHint::CandyRecord record;
        in >> record;
        EXPECT_EQ(c.taken ? 2u : 0u, record.size());
        uint32_t after = 0;
        EXPECT_TRUE(in.readU32(after) && after == 7u) << "the stream goes past the whole record";
    }
}

TEST(HintsFile, OddFingersKindsAndTwiceSeenKeysAreKept)
{
    HintMap first;
    // Both samples share the time 1.0, so they form one group of two.
    first[K00] = hintOf({{1.0f, -1, 7, 1, 1}, {1.0f, 9, 0, 2, 2}});
    std::vector<unsigned char> bytes = HintsFile::write(first);
    HintMap second;
    second[K00] = hintOf({{3.0f, 0, 0, 1, 1}});
    const std::vector<unsigned char> more = HintsFile::write(second);
    // Two records of one key: the later one stays.
    bytes[0] = 2;
    // The second file's own level count is skipped, and the count at the front, patched to 2,
    // covers both records.
    bytes.insert(bytes.end(), more.begin() + 4, more.end());
    HintMap read;
    EXPECT_TRUE(HintsFile::read(bytes.data(), bytes.size(), read, "twice").complete);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[K00].touches.count(3.0f), 1u);

    HintMap odd;
    // The two calls to write make separate vectors, so this needs write to give the same size for
    // the same map. The bytes live until the whole expression ends.
    EXPECT_TRUE(HintsFile::read(HintsFile::write(first).data(), HintsFile::write(first).size(), odd, "odd").complete);
    EXPECT_EQ(odd[K00].touches.at(1.0f).size(), 2u);
    // Fingers outside the range are stored but give no events, so keeping odd data does not change
    // what is replayed.
    EXPECT_TRUE(odd[K00].replayEvents.empty());
}

TEST(HintsFile, MissingEmptyAndHugeFilesGiveNoHints)
{
    TempDir dir;
    HintMap hints;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(HintsFile::loadFile(dir.path() + "/none.bin", hints).complete);
    ASSERT_TRUE(platform::storage::writeFileAtomically(dir.path() + "/empty.bin", ""));
    EXPECT_FALSE(HintsFile::loadFile(dir.path() + "/empty.bin", hints).complete);
    // A sparse file: its size is all that is looked at.
    const std::string huge = dir.path() + "/huge.bin";
    FILE* f = std::fopen(huge.c_str(), "wb");
    ASSERT_TRUE(f);
    // Seeking past the end and writing one byte sets the size to 64 MiB + 2 without filling the
    // space between.
    std::fseek(f, (64 << 20) + 1, SEEK_SET);
    std::fputc(0, f);
    std::fclose(f);
    const HintsFile::ReadResult result = HintsFile::loadFile(huge, hints);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result.complete);
    EXPECT_NE(said.find("larger than 64 MiB"), std::string::npos);
    // The same map went through all three loads, so none of them left anything in it.
    EXPECT_TRUE(hints.empty());
}

TEST(HintsFile, SavingReplacesTheFileWholeOrLeavesTheOldOne)
{
    TempDir dir;
    const std::string folder = dir.path() + "/docs/";
    HintMap hints = sampleMap();
    // The docs folder does not exist yet; save has to make it.
    ASSERT_TRUE(HintsFile::save(hints, folder));
    HintMap read;
    EXPECT_TRUE(HintsFile::loadFile(folder + "hints.bin", read).complete);
    expectSame(hints, read);

    // A folder that cannot be made: said, nothing written.
    const std::string blocker = dir.path() + "/file";
    // A plain file stands where the folder's parent should be, so no folder can be made below it,
    // whoever runs the test.
    ASSERT_TRUE(platform::storage::writeFileAtomically(blocker, "x"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(HintsFile::save(hints, blocker + "/docs/"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not write"), std::string::npos);

    // Permission bits do not hold root back, so the rest would fail for it. The checks above do
    // not depend on permissions and have already run.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Read and enter, but no creating or renaming inside. Full rights are put back before the
    // checks so that the contents can be removed afterwards.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    // The map now has 2 levels while the file has 3, so the size read at the end tells which of
    // them is on disk.
    hints.erase(hints.begin());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(HintsFile::save(hints, folder));
    const std::string said = testing::internal::GetCapturedStderr();
    ::chmod(folder.c_str(), 0700);
    EXPECT_NE(said.find("could not write"), std::string::npos);
    read.clear();
    EXPECT_TRUE(HintsFile::loadFile(folder + "hints.bin", read).complete);
    EXPECT_EQ(read.size(), 3u);
}

// --- the text form ---

TEST(HintsText, TextRoundTripsEveryBitAndPositionsBySlot)
{
    LevelHint hint = sampleHint(true);
    // Times that print long in decimal must still come back the same.
    hint.addTouch(1.0f / 3, 0, 0.1f, 1e-40f, 0);
    // The negative zero is caught by the byte comparison in expectSame and would pass a plain ==.
    // The time is the very next float above 2, so a rounded print would fold it into 2.
    hint.addTouch(std::nextafter(2.0f, 3.0f), 2, -0.0f, 12345.678f, 4);
    hint.process();
    const std::string text = HintsText::write(hint);
    LevelHint read;
    std::string error;
    ASSERT_TRUE(HintsText::read(text, read, error)) << error;
    // Wrapped into one-level maps because expectSame compares maps.
    HintMap a, b;
    a[K00] = hint;
    b[K00] = read;
    expectSame(a, b);
    // Writing what was read must give the same text, so loading and saving a level leaves its file
    // unchanged.
    EXPECT_EQ(HintsText::write(read), text);
}

TEST(HintsText, BadLinesAreNamedAndNothingIsTaken)
{
    // Too few and too many fields, words and fractions where numbers or integers belong, values
    // that are not finite or overflow a float, and coordinates beyond reach for touches as well as
    // positions.
    const char* bad[] = {"1 0 0 1\n",         "1 0 0 1 2 3\n",    "x 0 0 1 2\n",      "nan 0 0 1 1\n",
                         "1 0 0 inf 1\n",     "1e99 0 0 1 1\n",   "pos 1 2 3\n",      "positions now\n",
                         "1 0.5 0 1 1\n",     "1 0 0 1 -3e38\n",  "pos 1 0 1e30 5\n", "pos 1 0 5 -1e9\n"};
    for (const char* text : bad) {
        LevelHint hint = sampleHint(false);
        std::string error;
        EXPECT_FALSE(HintsText::read(std::string("# fine\n1 0 0 1 1\n") + text, hint, error)) << text;
        EXPECT_EQ(error.compare(0, 3, "3: "), 0) << error;
        EXPECT_EQ(hint.touches.size(), 3u);
    }
}

TEST(HintsText, FileNamesAreThoseOfTheMaps)
{
    // Levels count from zero in code and from one in names, with two digits; the pack number is
    // used as it is. So (11, 19) gives 11_20.
    EXPECT_EQ(HintsText::fileName(0, 0), "0_01.txt");
    EXPECT_EQ(HintsText::fileName(11, 19), "11_20.txt");
    // Start values that differ from the expected 1 and 3, so an output left unset would be
    // noticed.
    unsigned p = 9, l = 9;
    EXPECT_TRUE(HintsText::parseFileName("1_04.txt", p, l));
    EXPECT_EQ(p, 1u);
    EXPECT_EQ(l, 3u);
    // 1_00 looks well formed, but its level would be one below zero.
    for (const char* name : {"1_00.txt", "1_04.xml", "1_04.txt~", "a_04.txt", "-1_04.txt", "1-04.txt"})
        EXPECT_FALSE(HintsText::parseFileName(name, p, l)) << name;
}

} // namespace

namespace {

// The fuzz target's check over seeded byte flips: whatever the reader keeps writes and reads back
// whole. Under the sanitizer build this is the cheap cousin of fuzz/HintsFileFuzz.cpp.
TEST(HintsFile, FlippedBytesNeverBreakTheReader)
{
    const std::vector<unsigned char> good = HintsFile::write(sampleMap());
    // A fixed seed makes every run alter the same bytes, so a failing round number can be
    // reproduced.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped before
        // the value is used with %.
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> bytes = good;
        // One to three bytes are replaced by new values. The same place may be hit twice, or given
        // the value it already had.
        for (int flips = 1 + next() % 3; flips > 0; --flips)
            bytes[next() % bytes.size()] = static_cast<unsigned char>(next());
        HintMap read;
        // The result is ignored on purpose, since a changed file may be complete or broken. What
        // matters is that the levels kept can be written and read again without loss.
        HintsFile::read(bytes.data(), bytes.size(), read, "");
        const std::vector<unsigned char> again = HintsFile::write(read);
        HintMap back;
        ASSERT_TRUE(HintsFile::read(again.data(), again.size(), back, "").complete) << round;
        ASSERT_EQ(back.size(), read.size()) << round;
    }
}

} // namespace
