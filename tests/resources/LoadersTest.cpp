// The loader of each type: what a texture, a font, a sound, file bytes, the string table and an
// element tree come out as, and what each does with a missing, empty or damaged file.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "FixtureBundle.h"
#include "ResourceTestSupport.h"
#include "framework/YData.h"
#include "framework/YDictionary.h"
#include "framework/media/OALSound.h"
#include "graphics/Drawing.h"
#include "graphics/element/BaseElement.h"
#include "graphics/element/Image.h"
#include "graphics/text/Font.h"
#include "graphics/texture/TextureFixtures.h"
#include "graphics/texture/Texture2D.h"
#include "platform/host/FirstFrame.h"
#include "resources/MainResourceMgr.h"
#include "resources/ResourceMgr.h"
#include "resources/Strings.h"
#include "support/RecordingAudioDevice.h"
#include "support/TempDir.h"

namespace {

using restest::str;

// Builds the string from an iterator pair, so zero bytes inside the picture data are kept; a
// C-string constructor would stop at the first one.
std::string bytes(const texfix::Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// Walks the linked list that starts at Texture2D::root, holding its lock so that the list cannot
// change under the walk. The argument is compared by address and not dereferenced, so a null or
// already freed pointer simply gives false.
bool isLive(Texture2D* texture)
{
    utility::lock_guard<utility::mutex> lock(Texture2D::liveTexturesLock());
    for (Texture2D* t = Texture2D::root; t; t = t->next) {
        if (t == texture)
            return true;
    }
    return false;
}

// A plain manager on a bundle of the test's own files.
class LoaderTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the directory exists and the manager is
    // initialised before the scope receives both.
    LoaderTest() : manager(ResourceMgr::alloc()->init()), scope(manager, dir.path()) {}

    void put(const std::string& name, const std::string& content) { testsupport::writeFile(dir.file(name), content); }
    // Uses one scale for both axes. The static_cast keeps a null result null, so callers can test
    // for a failed load, but it does not check the type.
    Texture2D* texture(const char* file, const ImageInfo& info, float scale = 1, int id = 7)
    {
        return static_cast<Texture2D*>(manager->loadTextureImageInfo(str(file), &info, scale, scale, id, false));
    }

    // Keep this first: the scope takes its path. Members are destroyed in reverse, so the scope
    // closes while the directory and its files are still there.
    testsupport::TempDir dir;
    ResourceMgr* manager;
    restest::ManagerScope scope;
};

TEST_F(LoaderTest, ATextureTakesItsAtlasInLogicalPixels)
{
    put("atlas.png", bytes(texfix::pngArgb(200, 120, std::vector<uint32_t>(200 * 120, 0xff102030))));
    // Quads are x, y, width, height in file pixels. Loaded at scale 2, the first comes out as 50,
    // 25, 10, 5. It ends at x 120 and y 60, inside the 200 x 120 picture, as the atlas check
    // demands.
    const float quads[] = {100, 50, 20, 10, 0, 0, 4, 4};
    // One x, y pair for each quad, divided by the scale as well: 12, 8 becomes 6, 4 and the -2 of
    // the second quad becomes -1.
    const float offsets[] = {12, 8, -2, 0};
    // The fifth and sixth values are the pre-cut size, here 982 / 2 = 491 and 1100 / 2 = 550; the
    // seventh is the number of quads the two arrays describe.
    const ImageInfo info{0, IMAGE_KIND_PNG, 1, 1, 982, 1100, 2, quads, offsets};
    Texture2D* t = texture("atlas.png", info, 2, 41);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(2, t->quadsCount);
    EXPECT_EQ((std::vector<float>{50, 25, 10, 5}),
              (std::vector<float>{t->quadRects[0].x, t->quadRects[0].y, t->quadRects[0].w, t->quadRects[0].h}));
    EXPECT_EQ(6, t->quadOffsets[0].x);
    EXPECT_EQ(4, t->quadOffsets[0].y);
    EXPECT_EQ(-1, t->quadOffsets[1].x);
    EXPECT_EQ(491, t->preCutSize.x);
    EXPECT_EQ(550, t->preCutSize.y);
    EXPECT_EQ(2, t->scaleX);
    EXPECT_EQ(41, t->resourceId);
    EXPECT_EQ(uint32_t(GL_LINEAR), t->texParams[0]);
    EXPECT_EQ(NO_TEXTURE_NAME, t->glName) << "uploadNow false leaves the upload to the first draw";
    EXPECT_TRUE(isLive(t));
}

TEST_F(LoaderTest, DecodingAtFirstDrawKeepsNoPixelsOnceTheChecksPass)
{
    put("atlas.png", bytes(texfix::pngArgb(20, 12, std::vector<uint32_t>(20 * 12, 0xff102030))));
    const float quads[] = {0, 0, 20, 12};
    // Twice as wide as the 20-pixel picture, so this quad can only be refused by comparing it with
    // the real picture size.
    const float misfit[] = {0, 0, 40, 12};
    const ImageInfo info{0, IMAGE_KIND_PNG, 1, 1, -1, -1, 1, quads, nullptr};
    const ImageInfo outside{0, IMAGE_KIND_PNG, 1, 1, -1, -1, 1, misfit, nullptr};
    Texture2D* held = texture("atlas.png", info);
    ASSERT_NE(nullptr, held);
    EXPECT_NE(nullptr, held->pixels) << "by default the pixels wait for the first draw";
    // Set on the manager, so it governs the loads that follow. The texture above was loaded before
    // the switch and serves as the comparison.
    manager->setDecodeAtFirstUse(true);
    Texture2D* dropped = texture("atlas.png", info);
    ASSERT_NE(nullptr, dropped);
    EXPECT_EQ(nullptr, dropped->pixels);
    // Size and atlas must survive without the pixels, because they are read before anything has
    // been drawn.
    EXPECT_EQ(20, dropped->width);
    EXPECT_EQ(1, dropped->quadsCount);
    EXPECT_EQ(nullptr, texture("atlas.png", outside)) << "the atlas check still sees the picture";
}

TEST_F(LoaderTest, PreCutSizesAndScaleRules)
{
    put("p.png", bytes(texfix::pngArgb(8, 8, std::vector<uint32_t>(64, 0xffffffff))));
    const float quads[] = {0, 0, 8, 8};
    const float offsets[] = {0, 0};
    // One atlas description and what the texture must report for it when the caller asks for scale
    // 2.
    struct Case {
        ImageInfo info;
        float preCutX; // NaN: unset
        float scaleX, scaleY;
    };
    // The ratio is the screen over the 640 x 960 design space: 960 / 640 = 1.5 and 1920 / 960 = 2.
    // Two different values make a mix-up of the axes visible in the last case.
    restest::ScreenScope screen(960, 1920); // aspect ratio (1.5, 2)
    // The pre-cut size loses its fraction before it is divided: 50.9 becomes 50, and 50 / 2 = 25.
    // In the last row the fourth field is 0, so the screen ratio replaces the requested scale, and
    // 48 / 1.5 = 32.
    const Case cases[] = {
        {{0, 0, 1, 1, -1, -1, 1, quads, nullptr}, NAN, 2, 2},  // no offsets: no pre-cut size
        {{0, 0, 1, 1, 50, 60, 1, quads, nullptr}, NAN, 2, 2},  // whatever the fields hold
        {{0, 0, 1, 1, 0.7f, 60, 1, quads, offsets}, NAN, 2, 2}, // 0.7 truncates to 0
        {{0, 0, 1, 1, 50.9f, 60, 1, quads, offsets}, 25, 2, 2},
        {{0, 0, 1, 0, 48, 60, 1, quads, offsets}, 32, 1.5f, 2}, // the picture stretches with the screen
    };
    for (const Case& c : cases) {
        Texture2D* t = texture("p.png", c.info, 2);
        ASSERT_NE(nullptr, t);
        // NaN compares unequal to everything, itself included, so an unset size needs isnan rather
        // than EXPECT_EQ.
        if (std::isnan(c.preCutX))
            EXPECT_TRUE(std::isnan(t->preCutSize.x) && std::isnan(t->preCutSize.y)) << t->preCutSize.x;
        else
            EXPECT_EQ(c.preCutX, t->preCutSize.x);
        EXPECT_EQ(c.scaleX, t->scaleX);
        EXPECT_EQ(c.scaleY, t->scaleY);
        // The quad follows the vertical scale the texture ended up with; that is 2 in each row, so
        // the height is 8 / 2 = 4.
        EXPECT_EQ(8 / c.scaleY, t->quadRects[0].h);
    }
}

TEST_F(LoaderTest, FilteringStaysAndThePixelFormatHoldsForTheLoadOnly)
{
    put("p.png", bytes(texfix::pngArgb(4, 4, std::vector<uint32_t>(16, 0xff804020))));
    const float quads[] = {0, 0, 4, 4};
    // The leading 1 asks for nearest filtering, where the 0 in the atlas test gives GL_LINEAR.
    const ImageInfo info{1, 0, 0, 1, -1, -1, 1, quads, nullptr};
    Texture2D* t = texture("p.png", info);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(uint32_t(GL_NEAREST), t->texParams[0]);
    EXPECT_EQ(PIXEL_FORMAT_RGBA8888, Texture2D::defaultAlphaPixelFormat()) << "put back after the load";
    // The filtering choice is shared state that outlasts the load, unlike the pixel format. It is
    // put back here so that textures made by later tests do not inherit it.
    Texture2D::setAntiAliasTexParameters();
}

TEST_F(LoaderTest, QuadsOutsideThePictureFailTheTexture)
{
    put("p.png", bytes(texfix::pngArgb(8, 8, std::vector<uint32_t>(64, 0xffffffff))));
    // Quad 0 covers the 8 x 8 picture exactly and is allowed. Quad 1 starts at x 4 and is 5 wide,
    // so it ends at 9, one pixel too far, and that single quad fails the whole texture.
    const float quads[] = {0, 0, 8, 8, 4, 4, 5, 1};
    const ImageInfo info{0, 0, 1, 1, -1, -1, 2, quads, nullptr};
    // Only one capture of stderr can be open at a time, so each begins right before its load and
    // is closed by reading it. Comparing the full text also proves that nothing else was printed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, texture("p.png", info));
    EXPECT_EQ("p.png: atlas quad 1 (4, 4, 5, 1) lies outside the 8x8 picture\n",
              testing::internal::GetCapturedStderr());
    // Promises two quads but has no array for them; the load must stop at the null pointer instead
    // of reading through it.
    const ImageInfo noNumbers{0, 0, 1, 1, -1, -1, 2, nullptr, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, texture("p.png", noNumbers));
    EXPECT_EQ("p.png: no atlas numbers\n", testing::internal::GetCapturedStderr());
}

TEST_F(LoaderTest, FontsTruncateTheirAdvancesAndReadTheirKerning)
{
    put("font.raw", bytes(texfix::rawFile(16, 16, 2, texfix::Bytes(16 * 16 * 2, 0x7f))));
    // Three glyphs of 4 x 8 side by side, one for each letter of "abc". At scale 2 the second
    // moves from x 4 to x 2.
    const float quads[] = {0, 0, 4, 8, 4, 0, 4, 8, 8, 0, 4, 8};
    struct Case {
        const char* kerning;
        std::map<std::string, std::string> pairs;
    };
    const Case cases[] = {
        {"", {}},
        {"ab,1,cd,2", {{"ab", "1"}, {"cd", "2"}}},
        {"ab,1,cd", {{"ab", "1"}}}, // an odd last item is dropped
    };
    for (const Case& c : cases) {
        // The offsets are cut toward zero, not rounded down: -2.5 becomes -2 and -36.9 becomes
        // -36. They are also not divided by the scale of 2, unlike the glyph quads.
        const FontInfo info{2, 4, 1, 1.0f, -2.5f, -36.9f, 22, 3, quads, str("abc"), str(c.kerning)};
        Font* font = static_cast<Font*>(manager->loadVariableFontInfo(str("font.raw"), &info, 2, 2, 353, false));
        ASSERT_NE(nullptr, font);
        EXPECT_EQ(-2, font->charOffset);
        EXPECT_EQ(-36, font->lineOffset);
        EXPECT_EQ(22, font->spaceWidth);
        EXPECT_EQ(3, font->quadCount);
        EXPECT_EQ(353, font->charmap->texture->resourceId);
        EXPECT_EQ(2, font->charmap->texture->quadRects[1].x) << "the glyphs follow the scale";
        // Copied into a sorted map so that the comparison does not depend on the order in which
        // the dictionary lists its pairs. A font without a kerning dictionary counts as having no
        // pairs.
        std::map<std::string, std::string> pairs;
        if (font->kerning) {
            for (YDictionary::KeyValuePair* p = font->kerning->firstPair(); p; p = p->next)
                pairs[static_cast<YString*>(p->key)->asUtf8()] = static_cast<YString*>(p->object)->asUtf8();
        }
        EXPECT_EQ(c.pairs, pairs) << c.kerning;
    }
}

// A catalogue of the test's own rows, loaded through loadResource.
class TypesTest : public LoaderTest {
protected:
    // The order of the add calls fixes the resource ids: 0 is the sound, 1 the type without a
    // loader, 2 the good element tree and 3 the document without an element. No file is written
    // for later.bin, so its type must be refused before a missing file is reported.
    TypesTest()
    {
        put("tone.caf", fixture::soundFile());
        put("widget.xml", "<BaseElement name=\"root\"><BaseElement name=\"part\"/></BaseElement>");
        put("notes.xml", "<Nothing/>");
        add("tone.caf", 4, nullptr);
        add("later.bin", 8, nullptr);
        add("widget.xml", RES_TYPE_ELEMENT, &xml);
        add("notes.xml", RES_TYPE_ELEMENT, &xml);
        // The rows point into entries and names, so they are built only after the last add. A
        // push_back in either vector may move its contents and leave earlier pointers dangling.
        for (size_t i = 0; i < entries.size(); ++i)
            rows.push_back(ResRecord{&entries[i], 1, names[i].c_str()});
        manager->setResList(rows.data(), int(rows.size()));
    }
    // Each file name was allocated in add and is owned by its entry, so it is released here. This
    // body runs before the base fixture's members, the scope among them, are destroyed.
    ~TypesTest() override
    {
        for (ResEntry& e : entries)
            e.file->release();
    }
    // The name carries the index of the entry just pushed, so the first is SET_TEST_0 and the
    // number matches the resource id in the messages.
    void add(const char* file, int type, const void* info)
    {
        entries.push_back(ResEntry{YString::alloc()->initWithUtf8(file, -1), type, 0, info});
        names.push_back("SET_TEST_" + std::to_string(entries.size() - 1));
    }

    ElementInfo xml{1};
    std::vector<ResEntry> entries;
    std::vector<std::string> names;
    std::vector<ResRecord> rows;
};

TEST_F(TypesTest, EachTypeToItsLoader)
{
    OALSound* sound = dynamic_cast<OALSound*>(manager->loadResource(0, false));
    ASSERT_NE(nullptr, sound) << "type 4 loads as a sound";
    EXPECT_TRUE(sound->isDecoded());

    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, manager->loadResource(1, false));
    EXPECT_EQ("resource 1 SET_TEST_1 (later.bin): type 8 has no loader\n", testing::internal::GetCapturedStderr());

    BaseElement* widget = dynamic_cast<BaseElement*>(manager->loadResource(2, false));
    ASSERT_NE(nullptr, widget);
    // The root loses the name "root" given in the document and takes the file's name, while the
    // child keeps its own and can still be found by it.
    EXPECT_EQ("widget.xml", widget->name->asUtf8());
    EXPECT_NE(nullptr, widget->getChildWithName(str("part")));
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, manager->loadResource(3, false));
    EXPECT_EQ("resource 3 SET_TEST_3 (notes.xml): the document describes no element\n",
              testing::internal::GetCapturedStderr());
}

TEST_F(TypesTest, ASoundLoadedBeforeAPlayersFirstFrameMakesItsBufferAtItsFirstPlay)
{
    // Kept for the process: the sounds give their buffers back to it when the test's pool drains.
    static audio::RecordingAudioDevice device;
    // The device is static and keeps its log between runs of this test, so the counts below must
    // start from an empty one.
    device.clearLog();
    audio::AudioDevice::setShared(&device);
    // Counts the log lines that begin with "genBuffer": rfind with position 0 can match only at
    // the start, and the comparison adds 1 or 0.
    auto buffers = [] {
        int n = 0;
        for (const std::string& line : device.log())
            n += line.rfind("genBuffer", 0) == 0;
        return n;
    };
    platform::holdDecodingUntilFirstFrame(true);
    OALSound* early = dynamic_cast<OALSound*>(manager->loadResource(0, false));
    // Switched off before the first assertion, because a failed ASSERT leaves the function and the
    // hold would then stay on for later tests.
    platform::holdDecodingUntilFirstFrame(false);
    ASSERT_NE(nullptr, early);
    EXPECT_TRUE(early->isDecoded()) << "still decoded and checked at load";
    EXPECT_EQ(0, buffers()) << "a buffer would open the sound device";
    EXPECT_NE(0u, early->getBuffer());
    EXPECT_EQ(1, buffers());

    OALSound* later = dynamic_cast<OALSound*>(manager->loadResource(0, false));
    ASSERT_NE(nullptr, later);
    EXPECT_EQ(2, buffers()) << "after the frame a sound makes its buffer at load";
    EXPECT_EQ(early->getSize(), later->getSize());
    audio::AudioDevice::setShared(nullptr);
}

// The game's catalogue over a copy of the fixture bundle at 640 × 960.
class BundleLoadTest : public ::testing::Test {
protected:
    // Works on a copy so that tests can damage or remove files without touching the bundle other
    // tests share.
    BundleLoadTest() : screen(640, 960)
    {
        fixture::copyBundle(fixture::sharedBundle(), dir.path());
    }
    // Kept out of the constructor so that a test can change files before the manager exists. The
    // manager is registered with the services first and initialised afterwards.
    MainResourceMgr* start()
    {
        scope.reset(new restest::ManagerScope(nullptr, dir.path()));
        manager = scope->services.setResourceMgr(MainResourceMgr::alloc())->init();
        return manager;
    }
    void put(const std::string& name, const std::string& content) { testsupport::writeFile(dir.file(name), content); }

    restest::ScreenScope screen;
    testsupport::TempDir dir;
    // Declared after the screen and the directory, so it is destroyed before them and the manager
    // goes while both still exist.
    std::unique_ptr<restest::ManagerScope> scope;
    MainResourceMgr* manager = nullptr;
};

TEST_F(BundleLoadTest, WhatTheBundleLoadsInto)
{
    restest::LanguageScope language("en");
    start();
    for (int id : {74, 363, 60, 39, 3, 84, 333})
        manager->loadResource(id, false);
    BaseElement* result = dynamic_cast<BaseElement*>(manager->getResource(74));
    ASSERT_NE(nullptr, result);
    EXPECT_EQ("result_screen.pb", result->name->asUtf8()) << "named after its file, without the folder";
    ASSERT_NE(nullptr, dynamic_cast<Strings*>(manager->getResource(363)));
    // A string id holds the resource id above the low 16 bits and the string's number within them:
    // 363 * 65536 + 5 = 23789573.
    EXPECT_EQ("Five", manager->getString((363 << 16) | 5)->asUtf8());
    language.set("ru");
    EXPECT_EQ("Пять", manager->getString((363 << 16) | 5)->asUtf8()) << "no reload for another language";
    // With "ru" still set, string 1 comes out in English and string 3 as null, so a lookup must be
    // ready for both.
    EXPECT_EQ("Back", manager->getString((363 << 16) | 1)->asUtf8());
    EXPECT_EQ(nullptr, manager->getString((363 << 16) | 3));
    EXPECT_NE(nullptr, dynamic_cast<Font*>(manager->getResource(60)));
    Texture2D* hud = dynamic_cast<Texture2D*>(manager->getResource(39));
    ASSERT_NE(nullptr, hud);
    EXPECT_EQ(18, hud->quadsCount);
    EXPECT_EQ(640, hud->preCutSize.x);
    EXPECT_NE(nullptr, dynamic_cast<OALSound*>(manager->getResource(3)));
    EXPECT_NE(nullptr, dynamic_cast<OALSound*>(manager->getResource(84)));
    YData* film = dynamic_cast<YData*>(manager->getResource(333));
    ASSERT_NE(nullptr, film);
    EXPECT_EQ(fixture::filmFile(), std::string(reinterpret_cast<char*>(film->bytes), size_t(film->length)));
}

TEST_F(BundleLoadTest, MissingEmptyOrDamagedFilesOfEveryKind)
{
    // One damaged file and the outcome expected for its resource; kept tells whether an object
    // still comes back along with the message.
    struct Case {
        int id;
        const char* file; // the file damaged
        std::string content; // "-": removed
        bool kept;
        const char* reason;
        const char* resourceFile = nullptr; // when not the file damaged
    };
    const std::string garbage = "\x01\x02 no file of any kind \xff";
    // Resource 16 is a JPEG whose alpha lies in a second file. Only that companion is removed, yet
    // the message must name the JPEG, hence the extra last field. Resource 75 is the one row that
    // keeps its object despite damaged data.
    const Case cases[] = {
        {7, "menu_main_640_960.raw", "-", false, "file is missing or empty"},
        {8, "menu_settings_640_960.raw", "", false, "file is missing or empty"},
        {11, "pack_selection_640_960.raw", garbage, false, "not a raw texture"},
        {22, "menu_player_640_960.png", "\x89PNG\r\n\x1a\nbroken", false, "PNG refused"},
        {15, "menu_halloween_hunt_640_960.jpeg", "\xff\xd8\xff\xe0 broken", false, ""},
        {16, "pack_selection_icons_640_960_alpha.png", "-", false, "companion alpha",
         "pack_selection_icons_640_960.jpeg"},
        {0, "loaderbar_full_640_960.png", bytes(texfix::pngArgb(100, 100, std::vector<uint32_t>(10000, ~0u))), false,
         "the picture is 100x100, the game's design 178x200"},
        {353, "font_big_640_960.raw", "-", false, "file is missing or empty"},
        {354, "font_small_640_960.raw", garbage, false, "not a raw texture"},
        {85, "monster_excited.caf", "-", false, "file is missing or empty"},
        {86, "monster_chewing.caf", "", false, "file is missing or empty"},
        {87, "monster_close.caf", garbage, false, "not a CAF file"},
        {333, "intro_640_960.mp4", "", false, "file is missing or empty"},
        {334, "outro_640_960.mp4", "-", false, "file is missing or empty"},
        {363, "strings.xml", "<strings locales=", false, "malformed document"},
        {74, "result_screen.pb", "", false, "file is missing or empty"},
        {75, "result_screen_unlocked.pb", "\x0a\xff\xff\xff\x0f", true, "the data is damaged"},
        {76, "result_screen_hint_stars.pb", "-", false, "file is missing or empty"},
    };
    for (const Case& c : cases) {
        if (c.content == "-")
            std::filesystem::remove(dir.file(c.file));
        else
            put(c.file, c.content);
    }
    // Started only after all the damage is done, so the manager has no chance to see an intact
    // file.
    start();
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        YObject* object = manager->loadResource(c.id, false);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.kept, object != nullptr) << c.file;
        // The qualified call skips MainResourceMgr's override, which puts wrappers around fonts,
        // and reads the slot itself.
        EXPECT_EQ(object, manager->ResourceMgr::getResource(c.id)) << "the slot holds what the load gave";
        const std::string prefix = "resource " + std::to_string(c.id) + " " + CATALOGUE[c.id].name + " (" +
                                   (c.resourceFile ? c.resourceFile : c.file) + "): ";
        EXPECT_EQ(0u, said.find(prefix)) << said;
        // The search starts behind the prefix, so a word in the resource or file name cannot pass
        // for the reason.
        EXPECT_NE(std::string::npos, said.find(c.reason, prefix.size())) << said;
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << "said once: " << said;
    }
    EXPECT_EQ(nullptr, manager->getResource(353)) << "no wrapper around a font that did not load";
}

} // namespace
