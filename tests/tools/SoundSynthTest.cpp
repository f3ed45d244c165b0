// Synthesised sounds: read back by the game's CAF reader, under -1 dBFS, seamless when looped,
// different from one another, the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "BundleError.h"
#include "SoundSynth.h"
#include "platform/audio/CafFile.h"

namespace {

using bundle::SoundTable;

// The ids run from 1 to 23 without a gap, and the tests count on it: a sound's place in the
// rendered list is its id less one. Voice lines are not sounds and are left out of the recipe
// count. Rows 14, 15, 16 and 22 are the loops.
const char* const SOUNDS = R"(# voices, then one sound of each kind
voice plain   pitch=220 f1=700 f2=1200 vibrato=5 grit=0.1
voice viking  pitch=140 f1=550 f2=900 vibrato=3 grit=0.35 bright=0.3
1  greeting        voice   0.7  voice=plain act=greeting
2  viking_greeting voice   0.7  voice=viking act=greeting
3  chew            voice   0.8  voice=plain act=chew
4  sleep           voice   1.5  voice=plain act=sleep variant=2
5  star            chime   0.6  pitch=880 notes=3
6  cut             snap    0.25 pitch=300
7  rope            pluck   0.6  pitch=196
8  pop             pop     0.2  pitch=600
9  bubble          blub    0.5  pitch=400
10 bouncer         boing   0.5  pitch=180
11 pump            puff    0.4  pitch=900
12 teleport        whoosh  0.6  pitch=300 to=2000
13 bomb            boom    1.0  pitch=90
14 clock           tick    2.0  loop pitch=1800 rate=4
15 rocket          engine  2.0  loop pitch=70
16 ufo             hum     3.0  loop pitch=110 wobble=2
17 laser_on        sweep   0.4  pitch=200 to=1600
18 splash          splash  0.7  pitch=500
19 candy_break     crunch  0.5  pitch=1500
20 tap             click   0.1  pitch=1000
21 gift            sparkle 1.0  pitch=1200
22 music           music   4.8  loop tempo=100 key=60
23 idle            voice   1.0  voice=viking act=open
)";

// Decodes with the game's reader, so the encoder is checked against what will really open its
// files. EXPECT is used since ASSERT cannot stand in a function that returns a value.
std::vector<int16_t> readBack(const std::vector<uint8_t>& caf)
{
    audio::CafFile file;
    EXPECT_TRUE(file.openBytes(caf.data(), caf.size())) << file.error();
    const audio::CafFormat& f = file.format();
    EXPECT_EQ(44100, f.sampleRate);
    EXPECT_EQ(audio::CAF_FORMAT_LINEAR_PCM, f.formatId);
    EXPECT_EQ(1u, f.channelsPerFrame);
    EXPECT_EQ(16u, f.bitsPerChannel);
    std::vector<uint8_t> bytes(file.dataByteCount());
    file.readBytes(0, bytes.size(), bytes.data());
    // CAF allows PCM in either byte order, and this flag says which one the file has.
    const bool little = f.formatFlags & audio::CAF_PCM_FLAG_LITTLE_ENDIAN;
    std::vector<int16_t> samples(bytes.size() / 2);
    // Each pair of bytes is joined as an int, and the cast brings back the sign: little-endian FE
    // FF makes 0xFFFE, which is -2.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(little ? bytes[2 * i] | bytes[2 * i + 1] << 8 : bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return samples;
}

// The table rendered once: the tests below look at the same samples from different sides.
const std::map<int, std::vector<float>>& rendered()
{
    // Built on the first call and kept for the whole run. The map owns its samples, so the table
    // may go once the lambda returns.
    static const std::map<int, std::vector<float>> all = [] {
        // Synthesis gets the table beside the recipe, because a voice sound only names its voice
        // and the voice's line holds the settings.
        const SoundTable table = SoundTable::parse(SOUNDS, "sounds.txt");
        std::map<int, std::vector<float>> out;
        for (const auto& entry : table.recipes())
            out[entry.first] = bundle::synthesize(entry.second, table);
        return out;
    }();
    return all;
}

// Likeness from -1 to 1 whatever the loudness: a sound against itself at half level still gives 1.
// The samples are compared in place, with no shift, over the shorter length.
double correlation(const std::vector<float>& a, const std::vector<float>& b)
{
    const size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    // Silence against sound over the shared length is as different as it gets.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

TEST(SoundSynth, EveryKindReadsBackAsItWasMadeUnderTheLimit)
{
    const SoundTable table = SoundTable::parse(SOUNDS, "sounds.txt");
    ASSERT_EQ(23u, table.recipes().size());
    for (const auto& entry : table.recipes()) {
        const bundle::SoundRecipe& r = entry.second;
        SCOPED_TRACE(r.name);
        const std::vector<float>& samples = rendered().at(entry.first);
        // A length of 0.25 s makes 11025 samples. It is an ASSERT, as the loop below indexes both
        // lists by one count.
        ASSERT_EQ(size_t(std::lround(r.seconds * 44100)), samples.size());
        const std::vector<int16_t> back = readBack(bundle::encodeCaf(samples));
        ASSERT_EQ(samples.size(), back.size());
        int peak = 0;
        for (size_t i = 0; i < back.size(); ++i) {
            // The only loss allowed is rounding to 16 bits: a sample of 0.5 is 16383.5 and must be
            // stored as 16384.
            ASSERT_EQ(std::lround(samples[i] * 32767.0), back[i]) << "sample " << i;
            peak = std::max(peak, std::abs(int(back[i])));
        }
        // The limit is a fraction of full scale. The floor below it is a quarter of full scale,
        // 8191, about -12 dBFS.
        EXPECT_LE(peak, int(32767 * bundle::SOUND_PEAK_LIMIT));
        EXPECT_GT(peak, 32767 / 4) << "a sound this quiet is not at its level";
    }
}

// A loop's last sample runs into its first as smoothly as the sound moves anywhere else; a
// one-shot starts and ends at silence.
TEST(SoundSynth, LoopsHaveNoClickAndOneShotsEndInSilence)
{
    const SoundTable table = SoundTable::parse(SOUNDS, "sounds.txt");
    for (const auto& entry : table.recipes()) {
        const bundle::SoundRecipe& r = entry.second;
        SCOPED_TRACE(r.name);
        const std::vector<float>& s = rendered().at(entry.first);
        if (!r.loop) {
            // 0.01 of full scale is about 328 in 16 bits.
            EXPECT_LT(std::fabs(s.front()), 0.01);
            EXPECT_LT(std::fabs(s.back()), 0.01);
            continue;
        }
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i)
            steps.push_back(std::fabs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The step that 99.9 percent of the steps do not exceed. A 2 s loop has 88199 steps, so it
        // is number 88110 of the sorted list. Taking the largest instead would let one jump inside
        // the sound excuse an equal jump at the wrap.
        const float usual = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(s.front() - s.back()), usual) << "the loop clicks where it wraps";
    }
}

TEST(SoundSynth, SoundsAreDistinctAndEachVoiceItsOwn)
{
    // The map is walked in order of id, so all[0] and all[1] are rows 1 and 2: the same greeting
    // in two voices, held to the stricter 0.5 below.
    std::vector<std::vector<float>> all;
    for (const auto& entry : rendered())
        all.push_back(entry.second);
    // Each pair is compared once, 253 for 23 sounds. The absolute value makes an inverted copy
    // count as alike.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_LT(std::fabs(correlation(all[i], all[j])), 0.8) << "sounds " << i + 1 << " and " << j + 1;
    // The same act in two voices.
    EXPECT_LT(std::fabs(correlation(all[0], all[1])), 0.5);
}

TEST(SoundSynth, TheSameRecipeGivesTheSameBytes)
{
    const SoundTable table = SoundTable::parse(SOUNDS, "sounds.txt");
    // The shared samples were made in an earlier pass, so state carried from one synthesis to the
    // next, such as a running noise generator, would show as a difference. The three are a voice,
    // a boom and a looped hum.
    for (int id : {3, 13, 16})
        EXPECT_EQ(bundle::encodeCaf(rendered().at(id)), bundle::encodeCaf(bundle::synthesize(*table.recipe(id), table)));
}

TEST(SoundSynth, AClippingSoundNamesItsRowAndLine)
{
    const SoundTable table = SoundTable::parse("voice v\n\n171 rocket_in_water splash 0.5 level=0.5\n", "sounds.txt");
    try {
        // Too loud a sound is refused, not quietly turned down, so the table's author has to lower
        // its level.
        bundle::synthesize(*table.recipe(171), table);
        FAIL() << "a sound over -1 dBFS was made";
    } catch (const bundle::BundleError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("row 171 rocket_in_water (sounds.txt:3)")) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("clips")) << e.what();
    }
}

TEST(SoundSynth, TableFaultsNameTheLine)
{
    struct Case {
        const char* table;
        const char* message;
    };
    // All of these are found by the parse alone, the unknown voice included, before any sound is
    // made. For a repeated row the line named is the second one's.
    const Case cases[] = {
        {"1 a kazoo 0.5\n", "sounds.txt:1: no sound kind \"kazoo\""},
        {"1 a pop 0.5\n1 b pop 0.5\n", "sounds.txt:2: row 1 has two sounds"},
        {"1 a voice 0.5 voice=nobody\n", "sounds.txt:1: no voice \"nobody\""},
        {"1 a pop -1\n", "sounds.txt:1: the length must be"},
        {"voice v pitch=high\n", "sounds.txt:1: pitch=high is not a number"},
        {"x a pop 1\n", "sounds.txt:1: \"x\" is not a row id"},
    };
    for (const Case& c : cases) {
        try {
            SoundTable::parse(c.table, "sounds.txt");
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.table;
        } catch (const bundle::BundleError& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
        }
    }
}

} // namespace
