// The sources in data/ as committed: each parses, and what they say holds without making the
// bundle (the build makes it; these tests stay cheap enough for the sanitizer build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "Painters.h"
#include "QuadTable.h"
#include "SoundSynth.h"
#include "StringsSource.h"
#include "StringsRead.h"
#include "SvgArt.h"
#include "framework/YBuildConfig.h"

namespace {

const std::string DATA = std::string(WUMPET_SOURCE_DIR) + "/data";

TEST(DataSources, TheQuadTableParsesAndNamesOnlyPaintersThatExist)
{
    const bundle::QuadTable table = bundle::QuadTable::load(DATA + "/quads.txt");
    for (const auto& entry : table.rows()) {
        const bundle::RowArt& row = entry.second;
        for (const bundle::QuadSpec& q : row.quads)
            if (q.kind == bundle::QuadSpec::DRAW)
                EXPECT_TRUE(bundle::findPainter(q.source)) << "row " << row.id << " line " << q.line << ": " << q.source;
        for (const bundle::RowLayout& layout : row.layouts)
            if (!layout.art.empty())
                EXPECT_TRUE(std::filesystem::exists(DATA + "/art/" + layout.art)) << layout.art;
        if (!row.isFont())
            for (int resolution : {2, 5})
                EXPECT_NO_THROW(row.quadsFor(resolution, table.file())) << "row " << row.id;
    }
    // The star's spin and countdown frames are where the game looks for them.
    const auto star = table.row(41)->quadsFor(2, table.file());
    ASSERT_EQ(56u, star.size());
    EXPECT_EQ("star_spin", star[1]->name);
    EXPECT_EQ("star_spin", star[18]->name);
    EXPECT_EQ("countdown_ring", star[19]->name);
    EXPECT_EQ("countdown_ring", star[55]->name);
}

TEST(DataSources, EverySvgParsesWithAFrame)
{
    for (const auto& entry : std::filesystem::directory_iterator(DATA + "/art")) {
        if (entry.path().extension() != ".svg")
            continue;
        const bundle::SvgArt art(entry.path().string());
        EXPECT_GT(art.width(), 0) << entry.path();
    }
}

TEST(DataSources, TheSoundTableHasOneRecipePerSoundRowEachVoiceUsed)
{
    const bundle::SoundTable table = bundle::SoundTable::load(DATA + "/sounds.txt");
    EXPECT_EQ(173u, table.recipes().size());
    std::set<std::string> voices;
    for (const auto& entry : table.recipes()) {
        EXPECT_GE(entry.first, 0);
        EXPECT_LE(entry.first, 367);
        if (entry.second.kind == "voice")
            voices.insert(entry.second.word("voice", ""));
    }
    // The creature and the eleven ancestors.
    EXPECT_EQ(12u, voices.size());
    for (int looped : {104, 156, 158, 170, 176, 303, 329, 330, 29, 84})
        EXPECT_TRUE(table.recipe(looped) && table.recipe(looped)->loop) << looped;
}

// The looped effects and both music tracks go round without a click and without a dip where
// they start again.
TEST(DataSources, TheLoopsGoRoundSmoothly)
{
    const bundle::SoundTable table = bundle::SoundTable::load(DATA + "/sounds.txt");
    for (int id : {104, 156, 158, 170, 176, 303, 329, 330, 29, 84}) {
        const bundle::SoundRecipe* r = table.recipe(id);
        ASSERT_TRUE(r && r->loop) << id;
        const std::vector<float> s = bundle::synthesize(*r, table);
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i)
            steps.push_back(std::fabs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 999 / 1000]) << r->name << " clicks";
        // Loudness of eight stretches: the first is as loud as the others.
        std::vector<double> rms;
        const size_t part = s.size() / 8;
        for (size_t k = 0; k < 8; ++k) {
            double sum = 0;
            for (size_t i = k * part; i < (k + 1) * part; ++i)
                sum += double(s[i]) * s[i];
            rms.push_back(std::sqrt(sum / double(part)));
        }
        std::vector<double> sorted = rms;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_GT(rms[0], 0.6 * sorted[4]) << r->name << " dips where it starts again";
    }
}

TEST(DataSources, TheStringSourceDeclaresTheGamesLanguages)
{
    const bundle::StringsSource strings = bundle::StringsSource::load(DATA + "/strings.txt");
    std::vector<std::string> supported(YBuildConfig::SUPPORTED_LANGS,
                                       YBuildConfig::SUPPORTED_LANGS + YBuildConfig::SUPPORTED_LANGS_COUNT);
    EXPECT_EQ(supported, strings.locales());
}

TEST(DataSources, EveryStringTheGameReadsHasATextInEveryLanguageWithTheSameSpecifiers)
{
    const bundle::StringsSource strings = bundle::StringsSource::load(DATA + "/strings.txt");
    for (int index : bundletest::STRINGS_READ) {
        const auto it = strings.entries().find(index);
        ASSERT_NE(strings.entries().end(), it) << "string " << index;
        for (const std::string& code : strings.locales()) {
            const auto text = it->second.texts.find(code);
            ASSERT_NE(it->second.texts.end(), text) << "string " << index << " " << code;
            EXPECT_FALSE(text->second.empty()) << "string " << index << " " << code;
            EXPECT_EQ(bundle::formatSpecifiers(it->second.texts.at("en")), bundle::formatSpecifiers(text->second))
                << "string " << index << " " << code;
        }
    }
    // The version line and the challenge's lines take their values.
    EXPECT_EQ(std::vector<std::string>{"%@"}, bundle::formatSpecifiers(strings.entries().at(108).texts.at("en")));
    EXPECT_EQ(std::vector<std::string>{"%d"}, bundle::formatSpecifiers(strings.entries().at(148).texts.at("en")));
    EXPECT_EQ(std::vector<std::string>{"%@"}, bundle::formatSpecifiers(strings.entries().at(151).texts.at("en")));
}

} // namespace
