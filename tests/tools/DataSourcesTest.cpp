// The sources in data/ as committed: each parses, and what they say holds without making the
// bundle (the build makes it; these tests stay cheap enough for the sanitizer build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "ArtRenderer.h"
#include "Painters.h"
#include "QuadTable.h"
#include "SoundSynth.h"
#include "StringsSource.h"
#include "StringsRead.h"
#include "SvgArt.h"
#include "framework/YBuildConfig.h"
#include "resources/Catalogue.h"
#include "scene/MapLayout.h"

namespace {

const std::string DATA = std::string(WUMPET_SOURCE_DIR) + "/data";

TEST(DataSources, TheQuadTableParsesAndNamesOnlyPaintersThatExist)
{
    const bundle::QuadTable table = bundle::QuadTable::loadSources(DATA);
    for (const auto& entry : table.rows()) {
        const bundle::RowArt& row = entry.second;
        for (const bundle::QuadDef& q : row.quads)
            if (q.kind == bundle::QuadDef::DRAW) {
                EXPECT_TRUE(bundle::findPainter(q.source)) << "row " << row.id << " line " << q.line << ": " << q.source;
            }
        for (const bundle::RowLayout& layout : row.layouts)
            if (!layout.art.empty()) {
                EXPECT_TRUE(std::filesystem::exists(DATA + "/art/" + layout.art)) << layout.art;
            }
        if (!row.isFont()) {
            for (int resolution : {2, 5})
                EXPECT_NO_THROW(row.quadsFor(resolution, row.file)) << "row " << row.id;
        }
    }
    // The star's spin and countdown frames are where the game looks for them.
    const auto star = table.row(41)->quadsFor(2, table.row(41)->file);
    ASSERT_EQ(56u, star.size());
    EXPECT_EQ("star_spin", star[1]->name);
    EXPECT_EQ("star_spin", star[18]->name);
    EXPECT_EQ("countdown_ring", star[19]->name);
    EXPECT_EQ("countdown_ring", star[55]->name);
}

// Every picture and font row of the catalogue is in the table with each variant's quad count, in
// the frame of its screen shape; fonts take their glyphs from the catalogue.
TEST(DataSources, TheQuadTableCoversEveryPictureRowOfTheCatalogue)
{
    const bundle::QuadTable table = bundle::QuadTable::loadSources(DATA);
    int pictures = 0;
    for (int id = 0; id < RES_COUNT; ++id) {
        const auto& game = CATALOGUE[id];
        if (game.type != RES_TYPE_IMAGE && game.type != RES_TYPE_FONT)
            continue;
        ++pictures;
        const bundle::RowArt* row = table.row(id);
        ASSERT_TRUE(row) << "row " << id << " " << game.name;
        EXPECT_EQ(game.type == RES_TYPE_FONT, row->isFont()) << "row " << id;
        EXPECT_EQ(std::string(game.name).substr(8), row->name) << "row " << id;
        if (row->isFont())
            continue;
        for (int k = 0; k < game.variantsCount; ++k) {
            const CatalogueVariant& v = game.variants[k];
            EXPECT_EQ(size_t(v.quadsCount), row->quadsFor(v.resolution, row->file).size()) << v.file;
            // The frame in file pixels is the catalogue's pre-cut frame where it fixes one.
            const bundle::RowLayout& layout = row->layoutFor(v.resolution, row->file);
            const double scale = bundle::artScale(v.resolution);
            if (v.frameWidth > 0) {
                EXPECT_EQ(int(v.frameWidth), int(std::lround(layout.width * scale))) << v.file;
                EXPECT_EQ(int(v.frameHeight), int(std::lround(layout.height * scale))) << v.file;
            }
        }
    }
    EXPECT_EQ(size_t(pictures), table.rows().size()) << "the table names rows the catalogue has no picture for";
}

// The sizes the game's code relies on (design pixels), drawn from the committed table: the rocket,
// the bouncers, the spike bars, and the loader bar's whole picture in both variants.
TEST(DataSources, PiecesWhoseSizeTheGameReliesOnHaveIt)
{
    const bundle::QuadTable table = bundle::QuadTable::loadSources(DATA);
    const bundle::ArtRenderer renderer(table, DATA + "/art");
    struct Case {
        int row, quad, resolution, w, h;
    };
    const Case cases[] = {
        {138, 10, 2, 233, 115}, {130, 0, 2, 133, 88}, {131, 0, 2, 200, 88}, {126, 0, 2, 136, 59},
        {127, 0, 2, 213, 59},   {128, 0, 2, 291, 59}, {129, 0, 2, 363, 59}, {0, 0, 2, 178, 200},
        {0, 0, 5, 357, 400},    {1, 0, 5, 357, 400},  {138, 10, 5, 466, 230},
    };
    for (const Case& c : cases) {
        const bundle::RenderedAtlas atlas = renderer.renderImage(c.row, c.resolution, "row " + std::to_string(c.row));
        ASSERT_LT(size_t(c.quad), atlas.atlas.quads.size());
        EXPECT_EQ(c.w, atlas.atlas.quads[c.quad].rect.w) << "row " << c.row << " at " << c.resolution;
        EXPECT_EQ(c.h, atlas.atlas.quads[c.quad].rect.h) << "row " << c.row << " at " << c.resolution;
    }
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

// The linter's head-up buttons are where the HUD rows of the quad table draw them.
TEST(DataSources, TheLintersHeadUpButtonsAreTheQuadTables)
{
    const bundle::QuadTable table = bundle::QuadTable::loadSources(DATA);
    const auto quad = [&](int row, const std::string& name) -> const bundle::QuadDef* {
        const bundle::RowArt* art = table.row(row);
        if (art)
            for (const bundle::QuadDef& q : art->quads)
                if (q.name == name)
                    return &q;
        return nullptr;
    };
    const std::map<std::string, const bundle::QuadDef*> drawn = {
        {"superpower button", quad(348, "sp_button")},
        {"hint button", quad(348, "hint_off")},
        {"restart button", quad(39, "restart_up")},
        {"pause button", quad(39, "pause_up")},
    };
    const std::vector<MapLayout::Button> buttons = MapLayout::buttons({640, 960});
    ASSERT_EQ(drawn.size(), buttons.size());
    for (const MapLayout::Button& b : buttons) {
        const bundle::QuadDef* q = drawn.at(b.name);
        ASSERT_TRUE(q) << b.name;
        double x = 0, y = 0;
        ASSERT_EQ(2, std::sscanf(q->params.at("at").c_str(), "%lf,%lf", &x, &y)) << b.name;
        // Design pixels are twice map units.
        EXPECT_EQ(x, b.x * 2) << b.name;
        EXPECT_EQ(y, b.y * 2) << b.name;
        EXPECT_EQ(std::stod(q->params.at("size")), b.radius * 4) << b.name;
    }
}

} // namespace
