// Whole small bundles: a hand-made catalogue of a few rows of each kind, made from sources in a
// scratch data folder, on one thread and on several, through the cache, and with faults.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <filesystem>

#include "BundleError.h"
#include "BundlePlan.h"
#include "BundleWriter.h"
#include "GameHooks.h"
#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "graphics/texture/RawTexture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using bundle::CatalogueEntry;
using bundle::CatalogueRow;

// Line positions matter: the fault tests expect row 39 at quads.txt:1 and the pause quad at
// quads.txt:3, so the raw string starts with the row itself and no blank line. Row 39 names five
// quads, since 2-4 stands for three, and row 40 names two; both counts must agree with
// catalogue().
const char* const QUADS = R"(row 39 HUD
  frame 160x240 art hud.svg
  0    pause     svg pause
  1    star      draw star
  2-4  ring      draw countdown_ring
row 40 RESULT_SCREEN
  frame 100x100
  0    candy     draw candy
  1    half      draw candy part=left
row 60 NUMBERS_BIG
  font numbers
)";

// The id is what `svg pause` in the quad table looks up, and the viewBox has the size of row 39's
// frame. The stroke is centred on the rectangle's edge, so the drawn button begins at 8 - 3 / 2 =
// 6.5, the number the first test starts from.
const char* const HUD_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 160 240">
  <rect id="pause" x="8" y="8" width="30" height="30" rx="8" fill="#ffc93c" stroke="#2b2340" stroke-width="3"/>
</svg>)";

// Row 85 stands on the second line, where the clipping case expects its fault (sounds.txt:2).
const char* const SOUNDS = "voice plain pitch=200\n85 excited voice 0.5 voice=plain act=excited\n"
                           "84 music_game music 2.4 loop tempo=100\n";
const char* const STRINGS = "locales en ru\n@0 PLAY\nen Play\nru Играть\n";

// `offsets` is true for the image rows and false for the font; the first test accordingly finds
// `ox` on a HUD quad and none on a glyph.
CatalogueEntry entry(const std::string& file, int resolution, int format, int kind, int quads, bool offsets)
{
    return CatalogueEntry{file, resolution, format, kind, quads, offsets};
}

// The default of 5 agrees with QUADS. Passing 6 puts both HUD sizes at odds with the table and
// leaves every other row good, so the fault can only come from row 39.
std::vector<CatalogueRow> catalogue(int hudQuads = 5)
{
    // Tests spoil rows by position (2 the font, 4 the sound, 6 the element), not by id, so adding
    // or moving a row means changing those indexes too.
    std::vector<CatalogueRow> rows(7);
    rows[0] = {39, "SET_IMG_HUD", bundle::CAT_IMAGE,
               {entry("hud_640_960.raw", 2, 0, 4, hudQuads, true), entry("hud_1536_2048.raw", 5, 2, 4, hudQuads, true)},
               ""};
    // The catalogue names only the JPEGs, yet each one also yields a PNG with `_alpha` in its
    // name, which the first test expects beside it.
    rows[1] = {40, "SET_IMG_RESULT_SCREEN", bundle::CAT_IMAGE,
               {entry("result_640_960.jpeg", 2, 0, 3, 2, true), entry("result_1536_2048.jpeg", 5, 0, 3, 2, true)},
               ""};
    // The ten quads are the ten characters of "0123456789"; a string of another length is a fault,
    // as MissingSourcesAreNamed shows.
    rows[2] = {60, "SET_FNT_NUMBERS_BIG", bundle::CAT_FONT,
               {entry("font_numbers_big_640_960.raw", 2, 2, 4, 10, false),
                entry("font_numbers_big_1536_2048.raw", 5, 2, 4, 10, false)},
               "0123456789"};
    rows[3] = {84, "SET_SND_MUSIC_GAME", bundle::CAT_MUSIC, {entry("music_game.caf", 0, 0, 0, 0, false)}, ""};
    rows[4] = {85, "SET_SND_MONSTER_EXCITED", bundle::CAT_SOUND, {entry("monster_excited.caf", 0, 0, 0, 0, false)}, ""};
    rows[5] = {363, "SET_STR_STRINGS", bundle::CAT_STRINGS, {entry("strings.xml", 0, 0, 0, 0, false)}, ""};
    rows[6] = {69, "SET_FX_HUD_STAR", bundle::CAT_ELEMENT, {entry("hud.pb", 2, 0, 0, 0, false)}, ""};
    return rows;
}

// Draws quad 1 of texture 39, the star in QUADS, under the name "star". It lives at namespace
// scope because hooks() passes its address around and never copies the recipe.
const bundle::ElementRecipe HUD_STAR = [](const CatalogueRow& row, const bundle::Sources&) {
    bundle::ElementBuilder b(row.describe());
    bundle::ElementNode* star = b.addImage(&b.root(), "star", 39, 1);
    b.addKey(b.addTrack(b.addTimeline(star, 0), bundle::ElementTrack::SCALE), 0.2f, 1.2f, 1.2f);
    return b;
};

bundle::PlanHooks hooks(const bundle::ElementRecipe* star = &HUD_STAR)
{
    bundle::PlanHooks h;
    // The lambda holds the pointer only, so the recipe must outlive the planning. Any row but 69
    // gets nullptr, which makes an element row with id 70 a fault.
    h.element = [star](int row) { return row == 69 ? star : nullptr; };
    // The same answer for every row: scene 0 alone, which is the one timeline HUD_STAR adds.
    h.contract = [](int, std::vector<int>& scenes, std::vector<std::string>&) { scenes = {0}; };
    // Only texture 39 counts as loaded ahead of the element file; the -1 for texture 40 is what
    // the `notLoadedBefore` recipe runs into.
    h.textureBefore = [](int, int texture) { return texture == 39 ? 5 : -1; };
    return h;
}

// Googletest builds a new fixture for each test, so every test gets its own two folders. Sources
// live in `data` and results in `work`, which lets a test spoil a source without touching a bundle
// already made.
class Bundle : public ::testing::Test {
protected:
    // Also called by hand between the cases of the bad-source test, so it must be able to run
    // again over spoilt files: existing folders are accepted and each of the four sources is
    // written anew.
    void SetUp() override
    {
        fs::create_directories(data.file("art"));
        testsupport::writeFile(data.file("quads.txt"), QUADS);
        testsupport::writeFile(data.file("art/hud.svg"), HUD_SVG);
        testsupport::writeFile(data.file("sounds.txt"), SOUNDS);
        testsupport::writeFile(data.file("strings.txt"), STRINGS);
    }

    // Loads the sources from disk on every call, so whatever a test has just written is seen. A
    // BundleError from loading, planning or writing passes straight through to the test. The
    // default cache is empty, which means every job is run.
    void make(const std::string& out, int jobs, const std::vector<CatalogueRow>& rows = catalogue(),
              const std::string& cache = "", const bundle::ElementRecipe* star = &HUD_STAR)
    {
        bundle::BundleOptions options;
        options.out = out;
        options.jobs = jobs;
        options.cache = cache;
        options.generator = "test";
        bundle::writeBundle(bundle::planBundle(rows, bundle::Sources::load(data.path()), hooks(star)), options);
    }

    // Directory order is unspecified, but the map sorts by file name, so two results compare equal
    // exactly when the names and the bytes agree.
    std::map<std::string, std::string> contents(const std::string& dir)
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir))
            files[e.path().filename().string()] = testsupport::readFile(e.path().string());
        return files;
    }

    testsupport::TempDir data, work;
};

TEST_F(Bundle, EveryFileOfTheCatalogueAndTheAtlasDocument)
{
    make(work.file("data"), 1);
    const auto files = contents(work.file("data"));
    // Thirteen names: ten catalogue entries, one alpha PNG for each of the two JPEGs, and
    // atlases.xml. The list must stay in byte order, because `names` comes out of a sorted map;
    // "hud.pb" precedes "hud_1536_2048.raw" since '.' sorts before '_'.
    const std::vector<std::string> expected = {"atlases.xml",
                                               "font_numbers_big_1536_2048.raw",
                                               "font_numbers_big_640_960.raw",
                                               "hud.pb",
                                               "hud_1536_2048.raw",
                                               "hud_640_960.raw",
                                               "monster_excited.caf",
                                               "music_game.caf",
                                               "result_1536_2048.jpeg",
                                               "result_1536_2048_alpha.png",
                                               "result_640_960.jpeg",
                                               "result_640_960_alpha.png",
                                               "strings.xml"};
    std::vector<std::string> names;
    for (const auto& f : files) {
        names.push_back(f.first);
        EXPECT_FALSE(f.second.empty()) << f.first;
    }
    EXPECT_EQ(expected, names);
    EXPECT_FALSE(fs::exists(work.file("data.making")));

    XMLDocument* doc = XMLDocument::create();
    const std::string xml = files.at("atlases.xml");
    doc->parseData(YData::dataWithBytes(xml.data(), int(xml.size())));
    ASSERT_TRUE(doc->root);
    YArray<XMLNode>* atlases = doc->root->children();
    // Two sizes each of rows 39, 40 and 60, in catalogue order: 0 and 1 are the HUD, 2 and 3 the
    // result screen, 4 and 5 the font. The fixed indexes below depend on this, hence ASSERT.
    ASSERT_EQ(6, atlases->count());
    auto attr = [](XMLNode* n, const char* name) { return n->intAttr(YString::createWithAscii(name, -1)); };
    auto has = [](XMLNode* n, const char* name) { return n->hasAttr(YString::createWithAscii(name, -1)); };
    XMLNode* hud = atlases->objectAtIndex(1);
    EXPECT_EQ("hud_1536_2048.raw", hud->stringAttr(YString::createWithAscii("file", -1))->asUtf8());
    // The larger size is drawn at twice the table's units: the 160x240 frame becomes 320x480.
    EXPECT_EQ(320, attr(hud, "preCutWidth"));
    EXPECT_EQ(480, attr(hud, "preCutHeight"));
    ASSERT_EQ(5, hud->children()->count());
    XMLNode* pause = hud->children()->objectAtIndex(0);
    // Twice 6.5 is 13, so a whole number from 11 to 15 is accepted.
    EXPECT_NEAR(2 * 6.5, attr(pause, "ox"), 2); // the button's stroke starts at 6.5
    XMLNode* font = atlases->objectAtIndex(4);
    EXPECT_FALSE(has(font, "preCutWidth"));
    EXPECT_EQ(10, font->children()->count());
    EXPECT_FALSE(has(font->children()->objectAtIndex(0), "ox"));

    // The texture holds every quad.
    RawImage image;
    std::string why;
    const std::string& raw = files.at("hud_1536_2048.raw");
    ASSERT_EQ(RawTexture::LOADED, RawTexture::read(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                                                   [](int, std::vector<unsigned char>&) { return false; }, image, why));
    EXPECT_EQ(PIXEL_FORMAT_RGBA4444, image.format);
    // A quad may end exactly on the texture's last column or row, so the sum may equal the width
    // or height.
    for (int i = 0; i < 5; ++i) {
        XMLNode* q = hud->children()->objectAtIndex(i);
        EXPECT_LE(attr(q, "x") + attr(q, "w"), image.width);
        EXPECT_LE(attr(q, "y") + attr(q, "h"), image.height);
    }
}

// Separate output folders and no cache, so the second run has nothing of the first to reuse and
// must make every file itself.
TEST_F(Bundle, AnyNumberOfJobsGivesTheSameBytes)
{
    make(work.file("one"), 1);
    make(work.file("four"), 4);
    EXPECT_EQ(contents(work.file("one")), contents(work.file("four")));
}

TEST_F(Bundle, AFaultNamesTheRowAndLeavesTheLastBundleWhole)
{
    make(work.file("data"), 2);
    const auto before = contents(work.file("data"));
    try {
        // Same output folder as the good bundle, so a half-made result would show in the
        // comparison at the end.
        make(work.file("data"), 2, catalogue(6));
        FAIL() << "made a bundle whose quad table disagrees with the catalogue";
    } catch (const bundle::BundleError& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.what()).find("quads.txt:1: row 39 SET_IMG_HUD (hud_640_960.raw): the quad table "
                                             "names 5 quads, the catalogue 6"))
            << e.what();
    }
    // A fault while drawing: the SVG loses its element.
    testsupport::writeFile(data.file("art/hud.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 160 240"/>)");
    try {
        make(work.file("data"), 2);
        FAIL() << "drew an element the SVG does not have";
    } catch (const bundle::BundleError& e) {
        // The place and the missing id are looked for separately, which leaves the wording between
        // them free.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("quads.txt:3: row 39 SET_IMG_HUD")) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("\"pause\"")) << e.what();
    }
    EXPECT_EQ(before, contents(work.file("data")));
    EXPECT_FALSE(fs::exists(work.file("data.making")));
}

TEST_F(Bundle, TheCacheGivesBackWhatItWasGiven)
{
    // Counts real executions, which is how a cache hit is told from a rerun. It is atomic because
    // jobs may run on other threads.
    std::atomic<int> runs{0};
    // The text serves as both the key and the content, so equal text means an equal key, and a
    // changed text must miss the cache.
    auto jobs = [&](const std::string& text) {
        bundle::Job job;
        job.what = "test";
        job.outputs = {"a.txt", "b.txt"};
        job.key = text;
        // `text` is captured by value because the job outlives the call that made it; `runs` is
        // shared by reference so that all jobs add to one count.
        job.run = [&runs, text](const std::string& dir) {
            ++runs;
            testsupport::writeFile(dir + "/a.txt", text);
            testsupport::writeFile(dir + "/b.txt", text + text);
            return std::string("  <atlas file=\"a.txt\">\n  </atlas>\n");
        };
        return std::vector<bundle::Job>{job};
    };
    bundle::BundleOptions options;
    options.out = work.file("out");
    options.cache = work.file("cache");
    options.generator = "v1";
    bundle::writeBundle(jobs("hello"), options);
    const auto first = contents(work.file("out"));
    bundle::writeBundle(jobs("hello"), options);
    EXPECT_EQ(1, runs.load());
    EXPECT_EQ(first, contents(work.file("out")));
    bundle::writeBundle(jobs("changed"), options);
    EXPECT_EQ(2, runs.load());
    options.generator = "v2"; // new generator code, new files
    bundle::writeBundle(jobs("changed"), options);
    EXPECT_EQ(3, runs.load());
    // --out alone never caches.
    options.cache.clear();
    // Key and generator are those of the run just before, whose files are in the cache folder, so
    // only the cleared option can explain a fourth run.
    bundle::writeBundle(jobs("changed"), options);
    EXPECT_EQ(4, runs.load());
}

TEST_F(Bundle, MissingSourcesAreNamed)
{
    std::vector<CatalogueRow> rows = catalogue();
    // Only the id changes, so the message pairs the new number 86 with the row's old name and
    // file.
    rows[4].id = 86; // a sound the table does not have
    try {
        make(work.file("data"), 1, rows);
        FAIL();
    } catch (const bundle::BundleError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("row 86 SET_SND_MONSTER_EXCITED (monster_excited.caf)"))
            << e.what();
    }
    rows = catalogue();
    rows[6].id = 70; // an element row without a recipe
    EXPECT_THROW(make(work.file("data"), 1, rows), bundle::BundleError);
    rows = catalogue();
    rows[2].chars = "012345678"; // a font whose characters disagree with its quad count
    EXPECT_THROW(make(work.file("data"), 1, rows), bundle::BundleError);
}

// Every kind of bad source: the fault names the source file and the row, and the bundle made
// before stays as it was.
TEST_F(Bundle, EveryKindOfBadSourceNamesItsFileAndRowAndLeavesTheLastBundleWhole)
{
    // Static so that the pointer handed to hooks() stays valid, and so that the captureless
    // lambdas in the table can take its address.
    static const bundle::ElementRecipe missingQuad = [](const CatalogueRow& row, const bundle::Sources&) {
        bundle::ElementBuilder b(row.describe());
        b.addImage(&b.root(), "star", 39, 5); // the HUD has quads 0 to 4
        return b;
    };
    // Quad 0 of row 40 does exist, so the load order is the only thing wrong here.
    static const bundle::ElementRecipe notLoadedBefore = [](const CatalogueRow& row, const bundle::Sources&) {
        bundle::ElementBuilder b(row.describe());
        b.addImage(&b.root(), "candy", 40, 0); // loaded after the file
        return b;
    };
    // `spoil` may change any of three things: the source files, the catalogue rows, or which
    // recipe row 69 gets. All three are made good again before each case.
    struct Case {
        const char* what;
        std::function<void(testsupport::TempDir& data, std::vector<CatalogueRow>& rows,
                           const bundle::ElementRecipe*& star)>
            spoil;
        std::vector<std::string> named; // what the message must hold
    };
    // Builds a `spoil` that replaces one source file. The text is captured by value, since the
    // returned function runs long after this call.
    auto source = [](const char* file, std::string text) {
        return [file, text](testsupport::TempDir& data, std::vector<CatalogueRow>&, const bundle::ElementRecipe*&) {
            testsupport::writeFile(data.file(file), text);
        };
    };
    // A std::string copy, so that the oversized case can keep row 39 up to "row 40" and write its
    // own rows after it.
    const std::string quads = QUADS;
    const Case cases[] = {
        {"an unparsable SVG", source("art/hud.svg", "<svg viewBox=\"0 0 160 240\"><rect"),
         {"hud.svg", "row 39 SET_IMG_HUD"}},
        {"a missing SVG id",
         source("art/hud.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 160 240"/>)"),
         {"quads.txt:3", "row 39 SET_IMG_HUD", "\"pause\""}},
        {"a quad count other than the catalogue's",
         [](testsupport::TempDir&, std::vector<CatalogueRow>& rows, const bundle::ElementRecipe*&) {
             rows = catalogue(6);
         },
         {"quads.txt:1", "row 39 SET_IMG_HUD (hud_640_960.raw)"}},
        {"a piece too big for its atlas",
         source("quads.txt", quads.substr(0, quads.find("row 40")) +
                                 "row 40 RESULT_SCREEN\n  frame 2100x100\n  0 candy draw candy\n"
                                 "  1 strip draw disc colour=gold radius=3000 keep\nrow 60 NUMBERS_BIG\n  font numbers\n"),
         {"row 40 SET_IMG_RESULT_SCREEN (result_1536_2048.jpeg)", "quad 1", "too big"}},
        {"a glyph no face has",
         [](testsupport::TempDir&, std::vector<CatalogueRow>& rows, const bundle::ElementRecipe*&) {
             // Still ten characters, nine digits and one of four bytes, so the count agrees with
             // the font's ten quads and the missing glyph is the fault that is met.
             rows[2].chars = "012345678\xF3\xB0\x80\x80"; // U+F0000, private use
         },
         {"row 60 SET_FNT_NUMBERS_BIG (font_numbers_big_640_960.raw)"}},
        {"an element naming a missing quad",
         [](testsupport::TempDir&, std::vector<CatalogueRow>&, const bundle::ElementRecipe*& star) {
             star = &missingQuad;
         },
         {"row 69 SET_FX_HUD_STAR (hud.pb)", "\"star\"", "quad 5"}},
        {"an element naming a texture not loaded before it",
         [](testsupport::TempDir&, std::vector<CatalogueRow>&, const bundle::ElementRecipe*& star) {
             star = &notLoadedBefore;
         },
         {"row 69 SET_FX_HUD_STAR (hud.pb)", "\"candy\"", "40"}},
        {"a string with other specifiers", source("strings.txt", "locales en ru\n@0 PLAY\nen Play %d\nru Играть %@\n"),
         {"strings.txt:2", "string 0 (ru)"}},
        {"a string in an undeclared language", source("strings.txt", "locales en ru\n@0 PLAY\nen Play\nde Spielen\n"),
         {"strings.txt:4", "de"}},
        {"a clipping sound",
         source("sounds.txt", "voice plain pitch=200\n85 excited voice 0.5 voice=plain act=excited level=6\n"
                              "84 music_game music 2.4 loop tempo=100\n"),
         {"sounds.txt:2", "row 85"}},
    };
    // Made once, before the loop: every case writes to this same folder and must leave it as it is
    // here.
    make(work.file("data"), 2);
    const auto before = contents(work.file("data"));
    for (const Case& c : cases) {
        SetUp(); // the good sources again
        std::vector<CatalogueRow> rows = catalogue();
        const bundle::ElementRecipe* star = &HUD_STAR;
        c.spoil(data, rows, star);
        try {
            // With three jobs, a fault must reach this thread as a BundleError wherever it arose.
            // No cache is given, so files from the good bundle cannot stand in for spoilt ones.
            make(work.file("data"), 3, rows, "", star);
            // ADD_FAILURE rather than FAIL, which would return from the test and skip the
            // remaining cases.
            ADD_FAILURE() << c.what << ": made a bundle";
        } catch (const bundle::BundleError& e) {
            for (const std::string& named : c.named)
                EXPECT_NE(std::string::npos, std::string(e.what()).find(named)) << c.what << ": " << e.what();
        }
        EXPECT_EQ(before, contents(work.file("data"))) << c.what;
        EXPECT_FALSE(fs::exists(work.file("data.making"))) << c.what;
    }
}

// The program: a fault is said once on stderr and the exit code is 1; a bad option is 2.
TEST(MakeBundleProgram, ExitCodes)
{
    testsupport::TempDir work;
    const std::string program = WUMPET_MAKEBUNDLE;
    const std::string err = work.file("stderr");
    // std::system gives a wait status, not an exit code. Anything but a normal exit becomes -1,
    // which no expectation below accepts. Each run overwrites the stderr file, so it must be read
    // before the next one.
    auto exitOf = [&](const std::string& args) {
        const int status = std::system((program + " " + args + " >/dev/null 2>" + err).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(1, exitOf("--out " + work.file("out") + " --data " + work.file("nothing")));
    const std::string said = testsupport::readFile(err);
    EXPECT_EQ(0u, said.find("makebundle: ")) << said;
    // The first newline is the last character, so the message is exactly one line. Empty output
    // would slip through, as size() - 1 wraps round to npos, but the check above already rejects
    // it.
    EXPECT_EQ(said.size() - 1, said.find('\n')) << said;
    EXPECT_FALSE(fs::exists(work.file("out")));
    EXPECT_EQ(2, exitOf("--jobs 0 --out " + work.file("out")));
    // The data folder is missing here too, yet the code is 2: the absent --out is reported before
    // any source is looked at.
    EXPECT_EQ(2, exitOf("--data " + work.file("nothing")));
}

} // namespace
