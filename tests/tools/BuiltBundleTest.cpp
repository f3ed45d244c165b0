// The bundle the build made in <build>/data, held to the rules the game relies on. Every test
// skips while that bundle is not there whole: the build makes it with WUMPET_BUNDLE on, or on
// demand with `cmake --build build --target bundle`; the sanitizer build makes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "ArtRenderer.h"
#include "BuiltBundlePaths.h"
#include "BundlePlan.h"
#include "BundleWriter.h"
#include "GameHooks.h"
#include "GameTables.h"
#include "StringsRead.h"
#include "StringsSource.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YBuildConfig.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "graphics/ElementSerialization.pb.h"
#include "platform/audio/CafFile.h"
#include "platform/movie/FilmReader.h"
#include "resources/AtlasFile.h"
#include "resources/Catalogue.h"
#include "resources/Strings.h"
#include "support/ProgramProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The length is compared first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every file the catalogue names, the masks of the masked JPEGs and "atlases.xml".
std::set<std::string> expectedFiles()
{
    // A set, so a file named by several variants or rows counts once, and so it can be compared
    // directly with a directory listing.
    std::set<std::string> files = {"atlases.xml"};
    for (const CatalogueRow& row : CATALOGUE) {
        for (int k = 0; k < row.variantsCount; ++k) {
            const std::string file = row.variants[k].file;
            files.insert(file);
            // The mask's name replaces the five characters of ".jpeg": "a.jpeg" also asks for
            // "a_alpha.png". A masked row's file with another ending adds no mask.
            if (row.imageKind == IMAGE_KIND_JPEG_WITH_ALPHA && endsWith(file, ".jpeg"))
                files.insert(file.substr(0, file.size() - 5) + "_alpha.png");
        }
    }
    return files;
}

// What keeps the bundle from being whole, "" when nothing.
std::string whatIsMissing()
{
    int missing = 0;
    std::string first;
    for (const std::string& file : expectedFiles()) {
        std::error_code ec;
        // The count goes up only for an absent file, and its value before the increment is 0 just
        // once, which keeps the first name. With the error code, a failed lookup counts as missing
        // instead of throwing.
        if (!fs::is_regular_file(BUNDLE + "/" + file, ec) && missing++ == 0)
            first = file;
    }
    if (!missing)
        return "";
    // The first name stands for the rest: three absent files read as "x and 2 more files missing",
    // a single one as "x missing".
    return first + (missing > 1 ? " and " + std::to_string(missing - 1) + " more files" : "") + " missing";
}

// Gates each test on a whole bundle and gives the tests its files and its parsed atlas table. Both
// the gate's answer and the table are worked out once per process, so the tests must leave the
// bundle as they found it.
class BuiltBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the disk is searched at the first test only and the later ones reuse the same
        // answer.
        static const std::string missing = whatIsMissing();
        if (!missing.empty())
            GTEST_SKIP() << "no whole bundle in " << BUNDLE << " (" << missing
                         << "): make it with `cmake --build <build> --target bundle` or configure with "
                            "-DWUMPET_BUNDLE=ON";
    }

    static std::string read(const std::string& file) { return testsupport::readFile(BUNDLE + "/" + file); }

    static const AtlasTable& atlases()
    {
        // Parsed on first use and then shared. The flag is set after a failed parse too, so the
        // error is reported once, by the test that asked first, and later tests work with whatever
        // the table then holds.
        static AtlasTable table;
        static bool read = false;
        if (!read) {
            const std::string xml = BuiltBundle::read("atlases.xml");
            std::string why;
            EXPECT_TRUE(readAtlases(xml.data(), xml.size(), table, why)) << why;
            read = true;
        }
        return table;
    }
};

using testsupport::ProgramRun;

ProgramRun run(const std::string& command)
{
    return testsupport::runCommand(command);
}

// Runs the game program itself in its data-checking mode, once per screen size, so the real
// loading code judges the bundle.
TEST_F(BuiltBundle, TheGameLoadsEveryResourceAtEveryScreenClass)
{
    for (const char* size : {"640x960", "768x1024", "1536x2048"}) {
        const ProgramRun r = run(std::string(WUMPET_PROGRAM) + " --check-data --data " + BUNDLE + " --size " + size);
        EXPECT_EQ(0, r.exit) << size << "\n" << r.err;
        // The whole line is compared, so adding or removing a resource means changing the count
        // here, even when everything loads.
        EXPECT_EQ("loaded 368/368 resources\n", r.out) << size << "\n" << r.err;
    }
}

// Comparing the two sets for equality catches both a file that is absent and a stray one left by
// an earlier build. Empty files are reported apart, since a name alone would satisfy the
// comparison.
TEST_F(BuiltBundle, HoldsTheCataloguesFilesAndNothingElse)
{
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(BUNDLE)) {
        const std::string name = entry.path().filename().string();
        present.insert(name);
        if (!entry.is_directory()) {
            EXPECT_GT(entry.file_size(), 0u) << name;
        }
    }
    // The level maps have a folder of their own (LevelsTest holds them to their rules).
    std::set<std::string> files = expectedFiles();
    files.insert("maps");
    // Each file's kind against its row's is the catalogue test's (tests/resources).
    EXPECT_EQ(files, present);
}

// One row of every kind the generator writes (each image format and kind, a font, a sound, music,
// an element file, the strings, a film) made again on another number of threads.
TEST_F(BuiltBundle, AnotherGenerationGivesTheSameBytes)
{
    std::vector<bundle::CatalogueRow> sample;
    std::set<std::string> kinds;
    for (const bundle::CatalogueRow& row : bundle::gameCatalogue()) {
        // Only the first entry decides a row's kind, but the row is then generated with all its
        // entries.
        const bundle::CatalogueEntry& e = row.entries[0];
        const std::string kind = std::to_string(row.type) + " " + std::to_string(e.pixelFormat) + " " +
                                 std::to_string(e.imageKind) + " " + fs::path(e.file).extension().string();
        // The insertion succeeds only for a kind not met before, so the first row of each kind is
        // the one sampled.
        if (kinds.insert(kind).second)
            sample.push_back(row);
    }
    // Keeps the test from passing on a sample that has shrunk to a few kinds.
    ASSERT_GE(sample.size(), 10u);
    testsupport::TempDir work;
    bundle::BundleOptions options;
    options.out = work.file("again");
    options.jobs = 4;
    const auto sources = bundle::Sources::load(std::string(WUMPET_SOURCE_DIR) + "/data");
    bundle::writeBundle(bundle::planBundle(sample, sources, bundle::gameHooks()), options);

    AtlasTable again;
    std::string why;
    const std::string xml = testsupport::readFile(work.file("again/atlases.xml"));
    ASSERT_TRUE(readAtlases(xml.data(), xml.size(), again, why)) << why;
    for (const auto& entry : fs::directory_iterator(work.file("again"))) {
        const std::string name = entry.path().filename().string();
        // The sample's atlas table lists only the sampled rows, so its bytes cannot match the full
        // one. Its atlases are compared one by one below.
        if (name != "atlases.xml") {
            // A plain truth test rather than EXPECT_EQ, which would print the contents of both
            // binary files on a mismatch.
            EXPECT_TRUE(testsupport::readFile(entry.path().string()) == read(name))
                << name << " differs from the build's (a stale bundle? rebuild the target bundle)";
        }
    }
    // Without this an empty table would skip the loop below and pass.
    ASSERT_FALSE(again.atlases.empty());
    for (const Atlas& atlas : again.atlases) {
        // Each atlas is written out in a table of its own, so the comparison covers all that the
        // writer puts in the file, without a list of fields to keep up to date here.
        AtlasTable one, built;
        one.atlases = {atlas};
        built.atlases = {*atlases().find(atlas.file)};
        EXPECT_EQ(writeAtlases(built), writeAtlases(one)) << atlas.file;
    }
}

// A quad's logical size and offset are the same in every variant, within a pixel, but for the
// rows laid out for another screen shape and the whole pictures.
TEST_F(BuiltBundle, QuadsAgreeAcrossVariantsInLogicalPixels)
{
    const std::set<int> otherShapes = {19, 20, 337, 341, 342};
    int compared = 0;
    for (int id = 0; id < RES_COUNT; ++id) {
        const CatalogueRow& row = CATALOGUE[id];
        // These conditions look at the row or its first variant, so a row is left out or compared
        // as a whole.
        if (!hasAtlas(row) || otherShapes.count(id) || row.variants[0].pictureWidth > 0)
            continue;
        const Atlas* base = atlases().find(row.variants[0].file);
        ASSERT_TRUE(base) << row.variants[0].file;
        // The first variant is the yardstick: the others are compared with it and not with one
        // another, so two of them may differ by up to two logical pixels.
        const double baseScale = bundle::artScale(row.variants[0].resolution);
        for (int k = 1; k < row.variantsCount; ++k) {
            const Atlas* other = atlases().find(row.variants[k].file);
            ASSERT_TRUE(other) << row.variants[k].file;
            const double scale = bundle::artScale(row.variants[k].resolution);
            // Each size is divided by its own variant's scale before comparing. With scales 1 and
            // 2, widths of 100 and 201 become 100 and 100.5 and agree, while 100 and 203 become
            // 100 and 101.5 and do not.
            auto near = [&](double a, double b) { return std::fabs(a / baseScale - b / scale) <= 1.0; };
            EXPECT_TRUE(near(base->preCutWidth, other->preCutWidth) && near(base->preCutHeight, other->preCutHeight))
                << other->file;
            // The catalogue gives a few variants a quad fewer; the quads they share agree.
            for (size_t q = 0; q < std::min(base->quads.size(), other->quads.size()); ++q) {
                const AtlasQuad& a = base->quads[q];
                const AtlasQuad& b = other->quads[q];
                EXPECT_TRUE(near(a.w, b.w) && near(a.h, b.h) && near(a.ox, b.ox) && near(a.oy, b.oy))
                    << "row " << id << " " << row.name << " quad " << q << ": " << a.w << "x" << a.h << " at " << a.ox
                    << "," << a.oy << " in " << base->file << ", " << b.w << "x" << b.h << " at " << b.ox << ","
                    << b.oy << " in " << other->file;
                ++compared;
            }
        }
    }
    // Guards against a loop that skips nearly everything, as it would if the conditions above came
    // to exclude too many rows.
    EXPECT_GT(compared, 1000);
}

// Sizes the game's layout counts on, in pixels of the 640 × 960 variant.
TEST_F(BuiltBundle, QuadsTheLayoutMeasuresHaveTheirSizes)
{
    struct Size {
        int row, quad, w, h;
    };
    // Each entry is a catalogue row, a quad index in its atlas, and the width and height expected
    // there.
    const Size sizes[] = {{138, 10, 233, 115}, {130, 0, 133, 88}, {131, 0, 200, 88}, {126, 0, 136, 59},
                          {127, 0, 213, 59},   {128, 0, 291, 59}, {129, 0, 363, 59}};
    for (const Size& s : sizes) {
        const Atlas* atlas = atlases().find(CATALOGUE[s.row].variants[0].file);
        // Has to stop the test, not just record a failure, because the quad is indexed right
        // after.
        ASSERT_TRUE(atlas && int(atlas->quads.size()) > s.quad) << s.row;
        const AtlasQuad& q = atlas->quads[s.quad];
        EXPECT_NEAR(s.w, q.w, 1) << "row " << s.row << " quad " << s.quad;
        EXPECT_NEAR(s.h, q.h, 1) << "row " << s.row << " quad " << s.quad;
    }
    // The daily gift reads the hint and superpower icons of the shop atlas.
    const Atlas* shop = atlases().find(CATALOGUE[344].variants[0].file);
    ASSERT_TRUE(shop);
    // Quads count from 0, so 26 of them make index 25 the highest that can be read.
    EXPECT_GE(shop->quads.size(), 26u);
}

// The result card puts each button's centre on the corner of its place quad and the icon at the
// place's centre: the two must meet, on the card, in every variant (within a few pixels: an
// icon's quad is trimmed to what it draws).
TEST_F(BuiltBundle, TheResultCardsButtonsCentreOnTheirIcons)
{
    const CatalogueRow& row = CATALOGUE[40];
    // The card's own quad, which also has the highest index used here, so the one size check in
    // the loop covers the icons and places too.
    const int card = 21;
    const struct {
        int icon, place;
    } buttons[] = {{7, 8}, {5, 6}, {3, 4}};
    for (int k = 0; k < row.variantsCount; ++k) {
        const Atlas* atlas = atlases().find(row.variants[k].file);
        ASSERT_TRUE(atlas && atlas->quads.size() > size_t(card)) << row.variants[k].file;
        // The allowance is in logical pixels and grows with the variant: 4 pixels at scale 1, 8 at
        // scale 2.
        const double pixel = bundle::artScale(row.variants[k].resolution);
        const AtlasQuad& c = atlas->quads[card];
        for (const auto& b : buttons) {
            const AtlasQuad& icon = atlas->quads[b.icon];
            const AtlasQuad& place = atlas->quads[b.place];
            // Only the place's corner matters here, not its size. An icon at x 100 and 60 wide has
            // its centre at 130, so at scale 1 the place's left edge must lie between 126 and 134.
            EXPECT_NEAR(icon.ox + icon.w / 2, place.ox, 4 * pixel) << row.variants[k].file << " quad " << b.place;
            EXPECT_NEAR(icon.oy + icon.h / 2, place.oy, 4 * pixel) << row.variants[k].file << " quad " << b.place;
            // The place's corner must lie strictly inside the card, since it is where the button's
            // centre goes.
            EXPECT_TRUE(place.ox > c.ox && place.oy > c.oy && place.ox < c.ox + c.w && place.oy < c.oy + c.h)
                << row.variants[k].file << " quad " << b.place;
        }
    }
}

// The head-up display's star counter lays its four stars from quad 7 onward, one step apart, the
// step being quad 6's distance from quad 7: the four must stand side by side, none over another,
// all on the screen.
TEST_F(BuiltBundle, TheHudsFourStarSlotsStandSideBySideOnTheScreen)
{
    const CatalogueRow& row = CATALOGUE[39];
    for (int k = 0; k < row.variantsCount; ++k) {
        const Atlas* atlas = atlases().find(row.variants[k].file);
        ASSERT_TRUE(atlas && atlas->quads.size() > 7u) << row.variants[k].file;
        const AtlasQuad& first = atlas->quads[7];
        // Quad 6 must lie to the right of quad 7 for the step to be positive. With quad 7 at x 10
        // and quad 6 at x 50 the step is 40, and the slots start at 10, 50, 90 and 130.
        const double step = atlas->quads[6].ox - first.ox;
        EXPECT_GE(step, first.w) << row.variants[k].file << ": the slots overlap";
        EXPECT_GE(first.ox, 0) << row.variants[k].file;
        // The fourth slot starts three steps after the first, and its right edge must still fall
        // within the atlas's uncut width.
        EXPECT_LE(first.ox + 3 * step + first.w, atlas->preCutWidth) << row.variants[k].file;
        // The step is taken along x only, so a difference in height between the two quads would
        // not show in the checks above.
        EXPECT_NEAR(atlas->quads[6].oy, first.oy, 2 * bundle::artScale(row.variants[k].resolution))
            << row.variants[k].file << ": the slots stand in a row";
    }
}

// Every picture an element file shows is a quad of a texture loaded before the file in every
// batch that loads it, and lives as long as the file.
TEST_F(BuiltBundle, ElementFilesNameOnlyTexturesLoadedBeforeThem)
{
    // Walks every element file's tree from the root and checks the quads its images start with as
    // well as those their timelines switch to later.
    for (int id : bundle::elementRows()) {
        const std::string file = CATALOGUE[id].variants[0].file;
        ElementSerialization::BaseElement root;
        ASSERT_TRUE(root.ParseFromString(read(file))) << file;
        EXPECT_EQ(ElementSerialization::BaseElement::FLASH_ANIMATION, root.type()) << file;
        // A named std::function rather than auto, because the lambda calls itself for the
        // children.
        std::function<void(const ElementSerialization::BaseElement&)> walk =
            [&](const ElementSerialization::BaseElement& node) {
                if (node.type() == ElementSerialization::BaseElement::IMAGE) {
                    // The count must exceed the quad's index: 12 quads allow 0 to 11, and a count
                    // of 0 fails even quad 0.
                    const int count = bundle::textureBefore(id, node.resource_id());
                    EXPECT_GT(count, node.quad()) << file << " part \"" << node.name() << "\": texture "
                                                  << node.resource_id() << " quad " << node.quad();
                    for (const auto& timeline : node.timelines()) {
                        for (const auto& track : timeline.tracks()) {
                            if (track.type() != ElementSerialization::Timeline::Track::ACTION)
                                continue;
                            for (const auto& key : track.key_frames()) {
                                // Such a key changes the image's quad during play, with the new
                                // index in its first value, so it is held to the same texture's
                                // count as the starting quad.
                                if (key.action_type() == ElementSerialization::Timeline::KeyFrame::SET_DRAWQUAD) {
                                    EXPECT_GT(count, int(key.value1())) << file << " part \"" << node.name() << "\"";
                                }
                            }
                        }
                    }
                }
                // Children are visited whatever the node's type, so images nested under other
                // kinds of element are reached.
                for (const auto& child : node.children())
                    walk(child);
            };
        walk(root);
    }
}

// Loads the strings with the game's own XML and string classes, then compares each text the game
// reads with its English counterpart, language by language.
TEST_F(BuiltBundle, EveryStringReadHasATextInEveryLanguageWithTheEnglishSpecifiers)
{
    const std::string xml = read("strings.xml");
    XMLDocument* doc = XMLDocument::create();
    doc->parseData(YData::dataWithBytes(xml.data(), int(xml.size())));
    ASSERT_TRUE(doc->root);
    std::string locales;
    // Joined with commas and no spaces, in the order of the build's table: the file's attribute
    // must match in order as well as in content.
    for (int i = 0; i < YBuildConfig::SUPPORTED_LANGS_COUNT; ++i)
        locales += std::string(i ? "," : "") + YBuildConfig::SUPPORTED_LANGS[i];
    EXPECT_EQ(locales, doc->root->stringAttr(YString::createWithAscii("locales", -1))->asUtf8());
    Strings* strings = Strings::alloc()->initWithXML(doc->root);
    ASSERT_TRUE(strings);
    for (int index : bundletest::STRINGS_READ) {
        YString* english = strings->getStringforLocale(index, YString::createWithAscii("en", -1));
        ASSERT_TRUE(english) << "string " << index;
        for (const char* code : YBuildConfig::SUPPORTED_LANGS) {
            YString* text = strings->getStringforLocale(index, YString::createWithAscii(code, -1));
            // An empty text fails like an absent one.
            ASSERT_TRUE(text && text->length() > 0) << "string " << index << " " << code;
            // A translation is filled with the same arguments as the English text, so differing
            // specifiers would not fit them.
            EXPECT_EQ(bundle::formatSpecifiers(english->asUtf8()), bundle::formatSpecifiers(text->asUtf8()))
                << "string " << index << " " << code;
        }
    }
    strings->release();
}

// The file's sample data as 16-bit values in the order of the host, taken to be little-endian. The
// caller must have made sure that samples are 16 bits wide.
std::vector<int16_t> samples(const audio::CafFile& caf)
{
    std::vector<int16_t> s(caf.dataByteCount() / 2);
    caf.readBytes(0, s.size() * 2, s.data());
    // Without the flag the file stores the high byte first: 0x1234 is read as 0x3412, and swapping
    // the two bytes restores it.
    if (!(caf.format().formatFlags & audio::CAF_PCM_FLAG_LITTLE_ENDIAN))
        for (int16_t& v : s)
            v = int16_t((uint16_t(v) << 8) | (uint16_t(v) >> 8));
    return s;
}

TEST_F(BuiltBundle, SoundsAreDistinctStayUnderTheLimitAndLoopWithoutAClick)
{
    const std::set<int> loops = {104, 156, 158, 170, 176, 303, 329, 330, 29, 84};
    // 10 to the power of -1/20 is about 0.891, which puts the limit at 29203.
    const int limit = int(32767 * std::pow(10.0, -1.0 / 20)); // −1 dBFS
    std::map<std::string, int> seen;
    int sounds = 0;
    for (int id = 0; id < RES_COUNT; ++id) {
        if (CATALOGUE[id].type != RES_TYPE_SOUND && CATALOGUE[id].type != RES_TYPE_MUSIC)
            continue;
        ++sounds;
        const std::string file = CATALOGUE[id].variants[0].file;
        audio::CafFile caf;
        ASSERT_TRUE(caf.open(BUNDLE + "/" + file)) << file << ": " << caf.error();
        EXPECT_EQ(44100, caf.format().sampleRate) << file;
        EXPECT_EQ(audio::CAF_FORMAT_LINEAR_PCM, caf.format().formatId) << file;
        // Stops the test on any other width, because samples() cuts the data into two-byte values.
        ASSERT_EQ(16u, caf.format().bitsPerChannel) << file;
        const std::vector<int16_t> s = samples(caf);
        // Also makes sure that the first and last samples and the list of steps used below exist.
        ASSERT_GT(s.size(), 100u) << file;
        int peak = 0;
        // Widened to int first, so the lowest value, -32768, has an absolute value that fits.
        for (int16_t v : s)
            peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(peak, limit) << file;
        // The key is the raw sample data, so two files with the same sound collide even if their
        // headers differ. On a collision the map keeps the earlier row, which the message names.
        const auto twin = seen.emplace(std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2), id);
        EXPECT_TRUE(twin.second) << file << " sounds like row " << twin.first->second;
        if (loops.count(id)) {
            // The jumps between neighbouring samples show how abruptly this sound normally moves,
            // which gives each loop a measure of its own.
            std::vector<int> steps;
            for (size_t i = 1; i < s.size(); ++i)
                steps.push_back(std::abs(s[i] - s[i - 1]));
            std::sort(steps.begin(), steps.end());
            // On repeat the last sample is followed by the first, and that jump may not exceed the
            // 99.9th percentile of the sound's own steps. With 100000 steps, that is the sorted
            // one at index 99900.
            EXPECT_LE(std::abs(s.front() - s.back()), steps[steps.size() * 999 / 1000]) << file << " clicks";
        }
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(BUNDLE))
        files += entry.path().extension() == ".caf";
    // No two rows may share sample data, so each needs a file of its own and the counts must
    // match.
    EXPECT_EQ(files, sounds) << "the bundle's .caf files against the sound rows";
}

TEST_F(BuiltBundle, FilmsRunFifteenToThirtySecondsAtTheirPictureSizes)
{
    for (const char* stem : {"intro", "outro"}) {
        for (const auto& size : std::vector<std::pair<int, int>>{{960, 640}, {1024, 768}}) {
            // The name gives the height before the width: the 960 by 640 film is
            // "intro_640_960.mp4".
            const std::string file =
                std::string(stem) + "_" + std::to_string(size.second) + "_" + std::to_string(size.first) + ".mp4";
            platform::movie::FilmReader reader;
            ASSERT_TRUE(reader.open(BUNDLE + "/" + file, false)) << file;
            EXPECT_EQ(size.first, reader.width()) << file;
            EXPECT_EQ(size.second, reader.height()) << file;
            platform::movie::FilmPicture picture;
            // The end includes the time the last picture stays up: one shown at 19.9 s for 0.1 s
            // ends the film at 20 s. Taking the largest end means the result does not rest on the
            // order of the pictures.
            double end = 0;
            while (reader.next(picture, 1e9) != platform::movie::FilmReader::Read::End)
                end = std::max(end, picture.time + picture.duration);
            EXPECT_GE(end, 15.0) << file;
            EXPECT_LE(end, 30.0) << file;
            platform::movie::FilmSound sound;
            ASSERT_TRUE(platform::movie::FilmReader::readSound(BUNDLE + "/" + file, false, sound)) << file;
            // Sound and pictures are measured separately and may end up to half a second apart.
            EXPECT_NEAR(end, sound.seconds(), 0.5) << file;
        }
    }
}

} // namespace
