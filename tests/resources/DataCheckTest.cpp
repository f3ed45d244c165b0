// The data check over the fixture bundle: everything loads at both ends of the resolution range,
// and each file that goes missing or is damaged is named with its id.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FixtureBundle.h"
#include "platform/host/BundleDir.h"
#include "resources/Catalogue.h"
#include "resources/DataCheck.h"
#include "support/TempDir.h"
#include "support/TestFilm.h"

namespace {

// What the check prints when `count` of the catalogue's resources load.
std::string loaded(int count)
{
    // The line ends with its newline because the tests compare it with everything the check wrote
    // to stdout, so one extra printed character fails them.
    return "loaded " + std::to_string(count) + "/" + std::to_string(RES_COUNT) + " resources\n";
}

// The pictures and fonts: the rows whose quads atlases.xml gives.
int atlasRows()
{
    // hasAtlas adds 1 for a row that has quads and 0 for the rest, so the sum is the number of
    // resources that cannot load without atlases.xml.
    int rows = 0;
    for (const CatalogueRow& row : CATALOGUE)
        rows += hasAtlas(row);
    return rows;
}

// One run's return value and all it printed. The tests expect 0 when every resource loads and 1 as
// soon as one fails.
struct CheckRun {
    int result;
    std::string out;
    std::string err;
};

// Points the process-wide bundle folder at `bundle` for the length of one check. The default size
// picks the 640_960 files, which are the ones the damage tests alter, so a run at another size
// would miss that damage.
CheckRun runCheck(const std::string& bundle, int width = 640, int height = 960)
{
    platform::setBundleDir(bundle);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int result = DataCheck::run(width, height);
    // Reading the captured text also ends each capture. Both must end here, because gtest refuses
    // a second capture of a stream that is still being captured, and the next runCheck would start
    // one.
    CheckRun run{result, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    platform::setBundleDir("");
    return run;
}

TEST(DataCheck, TheWholeFixtureBundleLoadsAtEitherEndOfTheResolutions)
{
    for (auto size : {std::pair<int, int>{640, 960}, {1536, 2048}}) {
        const CheckRun run = runCheck(fixture::sharedBundle(), size.first, size.second);
        EXPECT_EQ(0, run.result) << size.first << "x" << size.second << "\n" << run.err;
        EXPECT_EQ(loaded(RES_COUNT), run.out);
        // An empty stderr is checked apart from the result, so a complaint printed by a run that
        // still returns 0 fails the test.
        EXPECT_EQ("", run.err);
    }
}

} // namespace

namespace {

// Lines of the text that hold `part`.
int countLines(const std::string& text, const std::string& part)
{
    // Counts lines, not occurrences: a line that holds `part` twice adds 1, and `part` may stand
    // anywhere in it. For "a\nb\n" the loop looks at "a" from 0 and "b" from 2, then stops at 4,
    // so the closing newline adds no empty line.
    int n = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // A last line without a newline runs to the end of the text; `at` then becomes size + 1
        // and the loop ends.
        if (end == std::string::npos)
            end = text.size();
        n += text.substr(at, end - at).find(part) != std::string::npos;
        at = end + 1;
    }
    return n;
}

// One expected failure. Each row stands for exactly one failing resource, as the totals at the end
// of the test are taken from the number of rows.
struct Damage {
    const char* file;
    std::string bytes; // written over the file; "-" removes it
    const char* line;  // the failure's line on stderr begins with it
};

// Applies all the damage to one copy and checks once. This shows that a failure does not stop the
// check and that no failure drags in another resource.
TEST(DataCheck, NamesEachFileThatIsMissingOrDamaged)
{
    testsupport::TempDir dir;
    fixture::copyBundle(fixture::sharedBundle(), dir.path());
    AtlasTable atlases = fixture::bundleAtlases();
    // These edits must come before the damage list is built, since writeAtlases turns the table
    // into text there. Only 640_960 entries change: one loses its last quad (27 become 26), one
    // loses an offset, and one gets a quad starting at x = 40.
    for (Atlas& atlas : atlases.atlases) {
        if (atlas.file == "menu_settings_640_960.raw")
            atlas.quads.pop_back();
        if (atlas.file == "fx_restart_640_960.raw")
            atlas.quads[1].hasOffset = false;
        if (atlas.file == "font_numbers_big_640_960.raw")
            atlas.quads[3].x = 40; // the picture is 16 wide
    }
    const std::string wholeJpeg = testsupport::readFile(dir.file("bgr03_640_960.jpeg"));
    std::string randomBytes(1024, '\0');
    // Scrambled but repeatable bytes: each is bits 13 to 20 of i times the constant, so byte 0 is
    // 0 and byte 1 is 0xbb on every run.
    for (size_t i = 0; i < randomBytes.size(); ++i)
        randomBytes[i] = char((i * 2654435761u) >> 13);
    // A file may appear in several rows if one version of it causes several failures. The three
    // atlases.xml rows carry the same bytes, so writing the file three times leaves it unchanged,
    // while each row still counts as one failed resource.
    const std::vector<Damage> damages = {
        {"hud_640_960.raw", "-", "resource 39 SET_IMG_HUD (hud_640_960.raw): file is missing or empty"},
        // Drawing would still show these two; the check decodes to the last row and opens the film.
        {"bgr03_640_960.jpeg", wholeJpeg.substr(0, wholeJpeg.size() / 2),
         "resource 207 SET_IMG_BGR03 (bgr03_640_960.jpeg): JPEG is damaged"},
        {"outro_640_960.mp4", randomBytes, "resource 334 SET_BIN_OUTRO (outro_640_960.mp4): "},
        {"monster_excited.caf", "",
         "resource 85 SET_SND_MONSTER_EXCITED (monster_excited.caf): file is missing or empty"},
        {"menu_player_640_960.png", "\x89PNG\r\n\x1a\n and then nothing",
         "resource 22 SET_IMG_MENU_PLAYER (menu_player_640_960.png): PNG refused"},
        {"monster_chewing.caf", "this is no sound",
         "resource 86 SET_SND_MONSTER_CHEWING (monster_chewing.caf): not a CAF file"},
        {"menu_snowflake_hunt_640_960_alpha.png", "-",
         "resource 14 SET_IMG_MENU_SNOWFLAKE_HUNT (menu_snowflake_hunt_640_960.jpeg): companion alpha"},
        {"bgr02_640_960.jpeg", "\xff\xd8\xff garbage", "resource 195 SET_IMG_BGR02 (bgr02_640_960.jpeg): "},
        {"fx_magnet.pb", fixture::elementFile({1}, {}),
         "resource 145 SET_FX_MAGNET_EFFECT (fx_magnet.pb): no timeline 2 (FX_MAGNET_EFFECT_SHINE)"},
        {"daily_gift.pb", fixture::elementFile({0, 1, 2, 3, 4, 5, 6, 7}, {"item", "_number_small", "_number_big"}),
         "resource 365 SET_FL_DAILY_REWARD (daily_gift.pb): no part \"_item\" (FL_DAILY_REWARD__item)"},
        {"hud.pb", "\x0a\xff\xff\xff garbage", "resource 69 SET_FX_HUD_STAR (hud.pb): the data is damaged"},
        {"logo_ani.pb", "", "resource 27 SET_FX_MENU_LOGO_ANI (logo_ani.pb): file is missing or empty"},
        {"strings.xml", "<strings><s><en>Play</en></s></strings>",
         "resource 363 SET_STR_STRINGS (strings.xml): the root element declares no languages"},
        {"intro_640_960.mp4", "-", "resource 333 SET_BIN_INTRO (intro_640_960.mp4): file is missing or empty"},
        {"korvo_logo_640_960.raw", "\xbd\x07 short",
         "resource 2 SET_IMG_STARTUP_FLASK_ASSETS (korvo_logo_640_960.raw): "},
        {"atlases.xml", writeAtlases(atlases),
         "resource 8 SET_IMG_MENU_SETTINGS (menu_settings_640_960.raw): atlases.xml has 26 quads for the file, the "
         "game 27"},
        {"atlases.xml", writeAtlases(atlases),
         "resource 34 SET_IMG_FX_RESTART (fx_restart_640_960.raw): atlases.xml: quad 1 has no offset"},
        {"atlases.xml", writeAtlases(atlases),
         "resource 60 SET_FNT_NUMBERS_BIG (font_numbers_big_640_960.raw): atlas quad 3 (40, 0, 1, 1) lies outside "
         "the 16x16 picture"},
    };
    // An empty `bytes` writes a file of length zero, which is a different case from removing it,
    // though both are expected to be reported as "missing or empty".
    for (const Damage& d : damages) {
        if (d.bytes == "-")
            std::filesystem::remove(dir.file(d.file));
        else
            testsupport::writeFile(dir.file(d.file), d.bytes);
    }

    const CheckRun run = runCheck(dir.path());
    EXPECT_EQ(1, run.result);
    EXPECT_EQ(loaded(RES_COUNT - int(damages.size())), run.out);
    for (const Damage& d : damages)
        EXPECT_EQ(1, countLines(run.err, d.line)) << d.line << "\n" << run.err;
    // Together with the loop above, this rules out failures nobody asked for: every row is found
    // once, and there are no more "resource " lines than rows.
    EXPECT_EQ(int(damages.size()), countLines(run.err, "resource ")) << run.err;
}

TEST(DataCheck, WithoutAtlasesEveryPictureAndFontFails)
{
    struct Case {
        const char* content; // null: no file
        const char* why;
    };
    // The three ways to have no usable table: no file, text that breaks off inside an element, and
    // well-formed XML with the wrong root. Each round starts from a fresh copy of the bundle.
    for (const Case& c : {Case{nullptr, "file is missing or empty"},
                          Case{"<atlases><atlas file=\"hud_640_960.raw\">", "not XML: "},
                          Case{"<atlas/>", "the root element is not <atlases>"}}) {
        testsupport::TempDir dir;
        fixture::copyBundle(fixture::sharedBundle(), dir.path());
        if (c.content)
            testsupport::writeFile(dir.file("atlases.xml"), c.content);
        else
            std::filesystem::remove(dir.file("atlases.xml"));
        const CheckRun run = runCheck(dir.path());
        EXPECT_EQ(1, run.result);
        EXPECT_EQ(loaded(RES_COUNT - atlasRows()), run.out) << "every picture and font fails";
        const std::string said = std::string("atlases.xml: ") + c.why;
        // Position 0 means stderr opens with the reason itself, before any resource's line. The
        // count below is therefore one more than the number of pictures and fonts.
        EXPECT_EQ(0u, run.err.find(said)) << "said once, first: " << run.err.substr(0, 200);
        EXPECT_EQ(1 + atlasRows(), countLines(run.err, said)) << "and then by each of them";
        EXPECT_EQ(1, countLines(run.err, "resource 39 SET_IMG_HUD (hud_640_960.raw): " + said)) << run.err;
    }
}

TEST(DataCheck, AFilmThatOpensButHasNoSoundOrPictureFails)
{
    struct Case {
        const char* what;
        testsupport::FilmRecipe recipe;
        const char* why;
    };
    // This recipe sets no tone, while the next one sets a tone but no frames, so each film lacks
    // exactly one of the two streams.
    testsupport::FilmRecipe silent = testsupport::solidColourFilm({{10, 20, 30}}, 10);
    testsupport::FilmRecipe soundOnly;
    soundOnly.frames = 0;
    soundOnly.toneHz = 300;
    soundOnly.soundSeconds = 0.5;
    for (const Case& c : {Case{"no sound track", silent, "sound track: no sound track that can be decoded"},
                          Case{"no pictures", soundOnly, "no picture stream that can be decoded"}}) {
        testsupport::TempDir dir;
        fixture::copyBundle(fixture::sharedBundle(), dir.path());
        // Stops the test if the film cannot be written; otherwise the intact copied film could
        // stay in place and the failures below would mislead.
        ASSERT_TRUE(testsupport::writeFilm(dir.file("intro_640_960.mp4"), c.recipe)) << c.what;
        const CheckRun run = runCheck(dir.path());
        EXPECT_EQ(1, run.result) << c.what;
        EXPECT_EQ(loaded(RES_COUNT - 1), run.out) << c.what;
        // Compares the whole of stderr, so the film's failure must be the only line printed.
        EXPECT_EQ(std::string("resource 333 SET_BIN_INTRO (intro_640_960.mp4): ") + c.why + "\n", run.err) << c.what;
    }
}

// A JPEG's alpha companion swaps ".jpeg" for "_alpha.png" in the name. With ".jpeg" in a folder's
// name too, a search that took the first match in the full path would look for the companion in
// the wrong folder.
TEST(DataCheck, TheDataFolderMayHaveJpegInItsName)
{
    testsupport::TempDir dir;
    const std::string data = dir.path() + "/x.jpeg_y/data";
    // The parent folders must exist before the copy, because the filesystem copy creates only the
    // last folder of its target.
    std::filesystem::create_directories(data);
    fixture::copyBundle(fixture::sharedBundle(), data);
    const CheckRun run = runCheck(data);
    EXPECT_EQ(0, run.result) << run.err;
    EXPECT_EQ(loaded(RES_COUNT), run.out);
    EXPECT_EQ("", run.err);
}

TEST(DataCheck, WithoutABundleListsEveryMissingFile)
{
    testsupport::TempDir dir;
    // Run at the upper size to show which names are asked for: pictures use 1536_2048, but the
    // film expected below is the 768_1024 one.
    const CheckRun run = runCheck(dir.path(), 1536, 2048);
    EXPECT_EQ(1, run.result);
    EXPECT_EQ(loaded(0), run.out);
    EXPECT_EQ(369, countLines(run.err, ": file is missing or empty")) << "each resource once, and atlases.xml";
    EXPECT_EQ(1, countLines(run.err, "resource 39 SET_IMG_HUD (hud_1536_2048.raw): file is missing or empty"));
    EXPECT_EQ(1, countLines(run.err, "resource 333 SET_BIN_INTRO (intro_768_1024.mp4): file is missing or empty"));
}

} // namespace
