// The sources in data/ as committed: each parses, and what they say holds without making the
// bundle (the build makes it; these tests stay cheap enough for the sanitizer build).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Painters.h"
#include "QuadTable.h"
#include "SoundSynth.h"
#include "StringsSource.h"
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

TEST(DataSources, TheStringSourceDeclaresTheGamesLanguages)
{
    const bundle::StringsSource strings = bundle::StringsSource::load(DATA + "/strings.txt");
    std::vector<std::string> supported(YBuildConfig::SUPPORTED_LANGS,
                                       YBuildConfig::SUPPORTED_LANGS + YBuildConfig::SUPPORTED_LANGS_COUNT);
    EXPECT_EQ(supported, strings.locales());
}

} // namespace
