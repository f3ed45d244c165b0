// The catalogue, the packs and the element constants against the game's design: each row's kind of
// file, the loader parameters, every rectangle count, the fonts' characters, and the
// scene and part constants of the element files.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "framework/YString.h"
#include "resources/Catalogue.h"
#include "resources/ElementScenes.h"
#include "resources/Packs.h"
#include "resources/ResData.h"

namespace {

// Gives the extension with its dot. strings.xml is returned whole, so another .xml file would not
// pass as the strings kind. Other names need a dot: without one rfind gives npos and substr
// throws.
std::string extensionOf(const std::string& file)
{
    return file == "strings.xml" ? file : file.substr(file.rfind('.'));
}

// The callers compare the whole set of ids, so a row that lacks a property and one that has it by
// mistake both show. The test is a plain function pointer, so a lambda given here may capture
// nothing.
std::set<int> idsWhere(bool (*test)(const CatalogueRow&))
{
    std::set<int> ids;
    for (int id = 0; id < RES_COUNT; ++id) {
        if (test(CATALOGUE[id]))
            ids.insert(id);
    }
    return ids;
}

// These are also the first ids of the twelve level packs, PACK_GAME_PACK1 to PACK_GAME_PACK12.
const std::set<int> BACKGROUNDS = {183, 195, 207, 221, 233, 246, 259, 271, 284, 296, 313, 331};

TEST(Catalogue, EveryFileIsOfItsRowsKind)
{
    const std::map<int, std::set<std::string>> kinds = {
        {RES_TYPE_IMAGE, {".raw", ".jpeg", ".png"}}, {RES_TYPE_FONT, {".raw"}},     {RES_TYPE_SOUND, {".caf"}},
        {RES_TYPE_MUSIC, {".caf"}},                  {RES_TYPE_BINARY, {".mp4"}},   {RES_TYPE_STRINGS, {"strings.xml"}},
        {RES_TYPE_ELEMENT, {".pb"}}};
    for (int id = 0; id < RES_COUNT; ++id) {
        const CatalogueRow& row = CATALOGUE[id];
        ASSERT_TRUE(kinds.count(row.type)) << id;
        EXPECT_GT(row.variantsCount, 0) << id;
        for (int v = 0; v < row.variantsCount; ++v)
            EXPECT_TRUE(kinds.at(row.type).count(extensionOf(row.variants[v].file))) << id << " " << row.variants[v].file;
    }
    // Sounds and music share the extension .caf, so the files cannot tell them apart and the music
    // rows are named by id.
    EXPECT_EQ((std::set<int>{29, 84}), idsWhere([](const CatalogueRow& r) { return r.type == RES_TYPE_MUSIC; }));
}

TEST(Catalogue, NamesTellTheTypeAndFilesFollowTheNames)
{
    const std::map<std::string, std::set<int>> typesOfWord = {
        {"IMG", {RES_TYPE_IMAGE}}, {"FNT", {RES_TYPE_FONT}},      {"SND", {RES_TYPE_SOUND, RES_TYPE_MUSIC}},
        {"FX", {RES_TYPE_ELEMENT}}, {"FL", {RES_TYPE_ELEMENT}},   {"ELT", {RES_TYPE_ELEMENT}},
        {"BIN", {RES_TYPE_BINARY}}, {"STR", {RES_TYPE_STRINGS}},
    };
    std::set<std::string> names;
    for (int id = 0; id < RES_COUNT; ++id) {
        const std::string name = CATALOGUE[id].name;
        ASSERT_EQ(0u, name.find("SET_")) << id;
        // Takes what stands between the first two underscores. In a name that begins with SET_IMG_
        // the search from 4 finds the underscore at 7, and 7 - 4 = 3 characters give IMG. Without
        // a second underscore the rest of the name is taken, which the lookup below then judges.
        const std::string word = name.substr(4, name.find('_', 4) - 4);
        ASSERT_TRUE(typesOfWord.count(word)) << name;
        EXPECT_TRUE(typesOfWord.at(word).count(CATALOGUE[id].type)) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    // Where the design names no file, the file is the lower-case name after the type word.
    const std::map<int, std::string> files = {
        {0, "loaderbar_full_640_960.png"}, {2, "korvo_logo_1536_2048.raw"}, {3, "korvo_logo_bubbles.caf"},
        {4, "korvo_splash.pb"},            {7, "menu_main_640_960.raw"},    {14, "menu_snowflake_hunt_640_960.jpeg"},
        {29, "music_menu.caf"},            {33, "reserved_33.pb"},          {39, "hud_640_960.raw"},
        {56, "cross_promo_640_960.png"},   {60, "font_numbers_big_640_960.raw"}, {85, "monster_excited.caf"},
        {183, "bgr_medieval_640_960.raw"}, {195, "bgr02_640_960.jpeg"},    {333, "intro_640_960.mp4"},
        {343, "menu_popup_1536_2048.png"}, {344, "reserved_344_640_960.raw"}, {353, "font_big_640_960.raw"},
        {361, "reserved_361.pb"},          {363, "strings.xml"},            {365, "daily_gift.pb"},
    };
    for (const auto& f : files) {
        const CatalogueRow& row = CATALOGUE[f.first];
        bool found = false;
        for (int v = 0; v < row.variantsCount; ++v)
            found = found || f.second == row.variants[v].file;
        EXPECT_TRUE(found) << f.first << " has no file " << f.second;
    }
    // Every file once, but the films, whose rows repeat their two files.
    std::map<std::string, int> uses;
    for (const CatalogueRow& row : CATALOGUE) {
        for (int v = 0; v < row.variantsCount; ++v)
            uses[row.variants[v].file]++;
    }
    // A film row has six variants over two files, so each film file is used three times.
    for (const auto& use : uses)
        EXPECT_EQ(use.first.find(".mp4") != std::string::npos ? 3 : 1, use.second) << use.first;
}

// The expected resolutions are given in order, so the variants must come in that order too: 2 and
// 5 for pictures and fonts, with 3 between them for the four rows listed.
TEST(Catalogue, VariantsByType)
{
    const std::set<int> threeVariants = {20, 337, 341, 342};
    // Indexed by the resolution number: 2, 3 and 5 have a size in the file name, and the blanks at
    // 0, 1 and 4 keep the places.
    const char* suffix[] = {"", "", "_640_960", "_768_1024", "", "_1536_2048"};
    for (int id = 0; id < RES_COUNT; ++id) {
        const CatalogueRow& row = CATALOGUE[id];
        std::vector<int> resolutions;
        for (int v = 0; v < row.variantsCount; ++v)
            resolutions.push_back(row.variants[v].resolution);
        switch (row.type) {
        case RES_TYPE_IMAGE:
        case RES_TYPE_FONT:
            EXPECT_EQ((threeVariants.count(id) ? std::vector<int>{2, 3, 5} : std::vector<int>{2, 5}), resolutions)
                << id;
            for (int v = 0; v < row.variantsCount; ++v)
                EXPECT_NE(std::string::npos, std::string(row.variants[v].file).find(suffix[resolutions[v]])) << id;
            break;
        case RES_TYPE_ELEMENT:
            EXPECT_EQ(std::vector<int>{2}, resolutions) << id;
            break;
        case RES_TYPE_BINARY:
            EXPECT_EQ((std::vector<int>{2, 3, 2, 3, 3, 2}), resolutions) << id;
            break;
        default:
            EXPECT_EQ(std::vector<int>{0}, resolutions) << id;
        }
    }
}

TEST(Catalogue, PictureParameters)
{
    // Looks at image rows alone. Fonts have pixel format 2 and no offsets as well and would turn
    // up in several of the sets below.
    auto pictures = [](bool (*test)(const CatalogueRow&)) {
        std::set<int> ids;
        for (int id = 0; id < RES_COUNT; ++id) {
            if (CATALOGUE[id].type == RES_TYPE_IMAGE && test(CATALOGUE[id]))
                ids.insert(id);
        }
        return ids;
    };
    std::set<int> rgb565 = {9, 10, 13, 342};
    rgb565.insert(BACKGROUNDS.begin(), BACKGROUNDS.end());
    EXPECT_EQ(rgb565, pictures([](const CatalogueRow& r) { return r.pixelFormat == 1; }));
    EXPECT_EQ((std::set<int>{50, 248, 336}), pictures([](const CatalogueRow& r) { return r.pixelFormat == 2; }));
    EXPECT_EQ((std::set<int>{22, 44, 56, 298, 343, 345}),
              pictures([](const CatalogueRow& r) { return r.imageKind == IMAGE_KIND_PNG; }));
    std::set<int> jpegs = BACKGROUNDS;
    // Row 183 is the one background that is not a JPEG; its file is a .raw, so it drops out of the
    // set.
    jpegs.erase(183);
    EXPECT_EQ(jpegs, pictures([](const CatalogueRow& r) { return r.imageKind == IMAGE_KIND_JPEG; }));
    EXPECT_EQ((std::set<int>{14, 15, 16, 17, 18, 40}),
              pictures([](const CatalogueRow& r) { return r.imageKind == IMAGE_KIND_JPEG_WITH_ALPHA; }));
    EXPECT_EQ(BACKGROUNDS, pictures([](const CatalogueRow& r) { return !r.useResolutionScale; }));
    EXPECT_EQ((std::set<int>{0, 1}), pictures([](const CatalogueRow& r) { return !r.hasOffsets; }));
    EXPECT_EQ(std::set<int>{}, pictures([](const CatalogueRow& r) { return !r.antialias; }));

    // Every other picture is RGBA8888.
    EXPECT_EQ(std::set<int>{}, pictures([](const CatalogueRow& r) { return r.pixelFormat < 0 || r.pixelFormat > 2; }));
    for (int id : {60, 353, 354}) {
        const CatalogueRow& font = CATALOGUE[id];
        EXPECT_EQ(2, font.pixelFormat);
        EXPECT_EQ(IMAGE_KIND_RAW, font.imageKind);
        EXPECT_TRUE(font.antialias && font.useResolutionScale && !font.hasOffsets);
        EXPECT_STREQ("", font.kerning) << "no font has kerning pairs";
    }
}

// Checks both ways: an id in the list must have an atlas, and a row with an atlas must be in the
// list. A new picture or a changed count therefore needs its entry here.
TEST(Catalogue, EveryRectangleCount)
{
    // id:count, or id:resolution-2 count/resolution-5 count where the variants differ.
    std::istringstream expected(
        "0:1 1:1 2:7 5:12 6:1 7:28 8:27 9:1 10:1 11:46 12:16 13:15 14:6 15:6 16:9 17:4 18:2 19:19 20:15 21:2 "
        "22:17/16 23:14 34:5 35:2/3 36:2/3 37:2/3 38:1 39:18 40:45 41:56 42:30 43:2 44:13 45:1 46:21 47:4 "
        "48:1 49:23 50:128 51:5 52:4 53:4 54:2 55:10 56:20 57:1 58:4 59:7 60:10 61:5 62:10 63:3 115:1 116:1 "
        "117:6 118:2 119:2 120:11 121:4 122:12 123:14 124:9 125:6 126:1 127:1 128:1 129:1 130:5 131:5 132:4 "
        "133:5 134:4 135:5 136:3 137:7 138:11 139:9 140:1 141:3 142:5 143:8 144:4 183:1 184:1 195:1 196:1 "
        "207:1 208:1 209:2 221:1 222:1 233:1 234:9 246:1 247:1 248:83 259:1 260:1 271:1 272:1 284:1 285:1 "
        "296:1 297:1 298:41 313:1 314:1 315:4 316:3 331:1 332:1 335:42 336:3 337:12 338:17 339:4 340:18 "
        "341:11 342:1 343:15 345:50 346:2 347:33 348:13 350:2 351:12 353:232 354:232 355:36 "
        "344:26 349:1 352:1"); // the placeholders; the shop's icons are quads 21 and 25 of 344
    std::map<int, std::vector<int>> counts;
    for (std::string item; expected >> item;) {
        // stoi stops at the colon, so "22:17/16" gives the id 22. The rest, "17/16", splits at the
        // slash into 17 for resolution 2 and 16 for resolution 5; without a slash one number holds
        // for all variants.
        const int id = std::stoi(item);
        const std::string rest = item.substr(item.find(':') + 1);
        const size_t slash = rest.find('/');
        counts[id] = slash == std::string::npos ? std::vector<int>{std::stoi(rest)}
                                                : std::vector<int>{std::stoi(rest), std::stoi(rest.substr(slash + 1))};
    }
    for (const auto& c : counts)
        EXPECT_TRUE(c.first < RES_COUNT && hasAtlas(CATALOGUE[c.first])) << c.first << " has no atlas";
    for (int id = 0; id < RES_COUNT; ++id) {
        const CatalogueRow& row = CATALOGUE[id];
        if (!hasAtlas(row)) {
            EXPECT_FALSE(counts.count(id)) << id;
            continue;
        }
        ASSERT_TRUE(counts.count(id)) << id;
        for (int v = 0; v < row.variantsCount; ++v) {
            const std::vector<int>& c = counts[id];
            // The second number goes to whatever is not resolution 2. That comes down to 5, as the
            // rows with a variant at resolution 3 have a single number in the list.
            const int want = c.size() == 1 ? c[0] : c[row.variants[v].resolution == 2 ? 0 : 1];
            EXPECT_EQ(want, row.variants[v].quadsCount) << id << " variant " << v;
        }
    }
}

// Frames are looked up by resolution and not by variant index, since index 1 is resolution 3 in
// some rows and 5 in others. In rows 2, 7 and 56 the frame at 5 is twice the one at 2, as 640x960
// and 1280x1920. The backgrounds are not doubled, 1280 high against 2048, so one size cannot be
// derived from the other.
TEST(Catalogue, NumbersTheDesignFixes)
{
    struct Frame {
        int id;
        int resolution;
        float w, h;
    };
    const Frame frames[] = {
        {2, 2, 491, 550},    {2, 5, 982, 1100},   {7, 2, 640, 960},     {7, 5, 1280, 1920},  {19, 5, 1536, 2048},
        {20, 3, 768, 1024},  {39, 5, 1280, 1920}, {56, 2, 768, 1136},   {56, 5, 1536, 2272}, {337, 2, 640, 960},
        {343, 5, 1280, 1920}, {342, 3, 768, 1024}, {183, 2, 800, 1280}, {331, 5, 1536, 2048},
    };
    for (const Frame& f : frames) {
        const CatalogueRow& row = CATALOGUE[f.id];
        for (int v = 0; v < row.variantsCount; ++v) {
            if (row.variants[v].resolution != f.resolution)
                continue;
            EXPECT_EQ(f.w, row.variants[v].frameWidth) << f.id;
            EXPECT_EQ(f.h, row.variants[v].frameHeight) << f.id;
        }
    }
    // The loader bar and the backgrounds: one rectangle over the whole picture.
    EXPECT_EQ(178, CATALOGUE[0].variants[0].pictureWidth);
    EXPECT_EQ(400, CATALOGUE[1].variants[1].pictureHeight);
    for (int id : BACKGROUNDS) {
        EXPECT_EQ(800, CATALOGUE[id].variants[0].pictureWidth) << id;
        EXPECT_EQ(2048, CATALOGUE[id].variants[1].pictureHeight) << id;
    }
}

// The place of a character in chars is the number of its rectangle, so the order is as binding as
// the content: 232 characters go with the 232 rectangles of rows 353 and 354. Inserting one in the
// middle would shift the glyphs after it.
TEST(Catalogue, FontsDrawTheirCharactersInQuadOrder)
{
    EXPECT_STREQ("0123456789", CATALOGUE[60].chars);
    EXPECT_EQ(0, CATALOGUE[60].charOffset);
    EXPECT_EQ(2, CATALOGUE[60].lineOffset);
    EXPECT_EQ(10, CATALOGUE[60].spaceWidth);
    EXPECT_EQ((std::vector<float>{-2, -36, 22}),
              (std::vector<float>{CATALOGUE[353].charOffset, CATALOGUE[353].lineOffset, CATALOGUE[353].spaceWidth}));
    EXPECT_EQ((std::vector<float>{0, -54, 18}),
              (std::vector<float>{CATALOGUE[354].charOffset, CATALOGUE[354].lineOffset, CATALOGUE[354].spaceWidth}));
    EXPECT_STREQ(CATALOGUE[353].chars, CATALOGUE[354].chars);

    YString* chars = YString::createWithUtf8(CATALOGUE[353].chars, -1);
    ASSERT_EQ(232, chars->length());
    // The printable ASCII characters without the space: index 0 is '!', code 33, and index 93 is
    // '~', code 126.
    for (int i = 0; i < 94; ++i)
        EXPECT_EQ(char32_t('!' + i), chars->characterAtIndex(i));
    EXPECT_EQ(U'©', chars->characterAtIndex(94));
    EXPECT_EQ(U'™', chars->characterAtIndex(165));
    // The Cyrillic letters close the string: 231 - 166 + 1 = 66 places, 231 being the last index
    // of 232 characters.
    EXPECT_EQ(U'А', chars->characterAtIndex(166));
    EXPECT_EQ(U'я', chars->characterAtIndex(231));
    int eAcute = 0, space = 0;
    for (int i = 0; i < chars->length(); ++i) {
        eAcute += chars->characterAtIndex(i) == U'É' || chars->characterAtIndex(i) == U'é';
        space += chars->characterAtIndex(i) == U' ';
    }
    EXPECT_EQ(4, eAcute) << "É and é come twice each";
    EXPECT_EQ(0, space);
    // The manager's form holds the same characters.
    const ResData table;
    // Entry 1 is the variant at resolution 5. The cast holds because row 353 is a font; entries of
    // image rows carry an ImageInfo instead.
    const FontInfo* info = static_cast<const FontInfo*>(table[353].entries[1].info);
    EXPECT_TRUE(info->chars->isEqualToString(chars));
    EXPECT_EQ(232, info->quadsCount);
    EXPECT_EQ(0, info->kerning->length());
}

// ResData is the manager's form of the catalogue and must follow it row by row and variant by
// variant, in the same order. The count is asserted first, because the loop over the variants
// indexes both sides with it.
TEST(Catalogue, ResDataMirrorsTheTable)
{
    const ResData table;
    for (int id = 0; id < RES_COUNT; ++id) {
        const CatalogueRow& row = CATALOGUE[id];
        const ResRecord& record = table[id];
        ASSERT_EQ(row.variantsCount, record.count) << id;
        EXPECT_STREQ(row.name, record.name);
        for (int v = 0; v < record.count; ++v) {
            const ResEntry& e = record.entries[v];
            EXPECT_EQ(row.variants[v].file, e.file->asUtf8()) << id;
            EXPECT_EQ(row.type, e.type) << id;
            EXPECT_EQ(row.variants[v].resolution, e.resolution) << id;
            const bool hasInfo =
                row.type == RES_TYPE_IMAGE || row.type == RES_TYPE_FONT || row.type == RES_TYPE_ELEMENT;
            EXPECT_EQ(hasInfo, e.info != nullptr) << id;
            if (row.type == RES_TYPE_IMAGE) {
                const ImageInfo* info = static_cast<const ImageInfo*>(e.info);
                EXPECT_EQ(row.pixelFormat, info->pixelFormat);
                EXPECT_EQ(row.imageKind, info->imageKind);
                EXPECT_EQ(row.useResolutionScale, info->useResolutionScale != 0);
                EXPECT_EQ(row.variants[v].quadsCount, info->quadsCount);
            }
        }
    }
}

// A pack is a list of ids closed by -1 that counts up without gaps from its first id: PACK_MENU
// has 27 ids from 7, so it ends at 33 and the next pack starts at 34. The films, 333 and 334, lie
// between PACK_GAME_PACK12 and PACK_COMMON. With the last id at 335 + 33 - 1 = 367, that makes 368
// - 2 = 366 ids.
TEST(Packs, DisjointRunsCoveringTheCatalogueButTheFilms)
{
    struct Pack {
        const int* ids;
        int first, count;
    };
    const Pack packs[] = {
        {PACK_STARTUP, 0, 5},          {PACK_COPPA, 5, 2},          {PACK_MENU, 7, 27},
        {PACK_GAME_COMMON, 34, 81},    {PACK_GAME_OPTIONAL, 115, 68}, {PACK_GAME_PACK1, 183, 12},
        {PACK_GAME_PACK2, 195, 12},    {PACK_GAME_PACK3, 207, 14},  {PACK_GAME_PACK4, 221, 12},
        {PACK_GAME_PACK5, 233, 13},    {PACK_GAME_PACK6, 246, 13},  {PACK_GAME_PACK7, 259, 12},
        {PACK_GAME_PACK8, 271, 13},    {PACK_GAME_PACK9, 284, 12},  {PACK_GAME_PACK10, 296, 17},
        {PACK_GAME_PACK11, 313, 18},   {PACK_GAME_PACK12, 331, 2},  {PACK_COMMON, 335, 33},
    };
    std::set<int> covered;
    for (const Pack& pack : packs) {
        int n = 0;
        for (; pack.ids[n] != -1; ++n) {
            EXPECT_EQ(pack.first + n, pack.ids[n]);
            EXPECT_TRUE(covered.insert(pack.ids[n]).second) << pack.ids[n] << " in two packs";
        }
        EXPECT_EQ(pack.count, n) << "pack from " << pack.first;
    }
    EXPECT_EQ(366u, covered.size());
    EXPECT_FALSE(covered.count(RES_ID_INTRO) || covered.count(RES_ID_OUTRO));
    // The level packs start at index 5 of the table above, so a pack added before them there moves
    // this number. The comparison is of addresses: levelPackList has to return the very array, not
    // an equal one.
    for (int pack = 0; pack < LEVEL_PACKS_COUNT; ++pack)
        EXPECT_EQ(packs[5 + pack].ids, levelPackList(pack)) << pack;
    // Just outside the range on both sides: the valid packs are 0 to 11.
    EXPECT_EQ(nullptr, levelPackList(-1));
    EXPECT_EQ(nullptr, levelPackList(12));
}

// Sorts the ids of each row in two: 115 to 182, which is the range of PACK_GAME_OPTIONAL, and the
// others, which must be the few listed below. Five optional ids belong to LEVEL_RES_EVERY_PACK and
// must not stand in a row.
TEST(Packs, LevelResourceRows)
{
    const std::set<int> waterAndSnail = {120, 139, 154, 174, 175};
    const size_t optionalIds[LEVEL_PACKS_COUNT] = {14, 29, 32, 41, 39, 46, 49, 45, 48, 41, 47, 55};
    for (int pack = 0; pack < LEVEL_PACKS_COUNT; ++pack) {
        std::set<int> optional, others;
        int n = 0;
        for (; n < LEVEL_RES_ROW_SIZE && LEVEL_RES[pack][n] != -1; ++n) {
            const int id = LEVEL_RES[pack][n];
            (id >= 115 && id <= 182 ? optional : others).insert(id);
            EXPECT_FALSE(waterAndSnail.count(id)) << "pack " << pack << " names " << id;
        }
        // The loop ends at -1 or at the row's full size, so a smaller n proves that the terminator
        // is there.
        ASSERT_LT(n, LEVEL_RES_ROW_SIZE) << "row " << pack << " ends with -1";
        EXPECT_EQ(optionalIds[pack], optional.size()) << "row " << pack;
        EXPECT_EQ((pack < 8 ? std::set<int>{47, 55, 80, 82} : pack < 11 ? std::set<int>{55} : std::set<int>{}), others)
            << "row " << pack;
    }
    std::set<int> everyPack;
    for (const int* id = LEVEL_RES_EVERY_PACK; *id != -1; ++id)
        everyPack.insert(*id);
    EXPECT_EQ(waterAndSnail, everyPack);
}

// The numbers are positions and need not follow the names: FX_MENU_LOGO_ANI_2 is 0 and
// FX_MENU_LOGO_ANI_1 is 1.
TEST(ElementScenes, ConstantsOfTheDesign)
{
    EXPECT_EQ(1, FX_MAGNET_EFFECT_PRESSED);
    EXPECT_EQ(2, FX_MAGNET_EFFECT_SHINE);
    EXPECT_EQ(0, FX_MENU_LOGO_ANI_2);
    EXPECT_EQ(1, FX_MENU_LOGO_ANI_1);
    EXPECT_EQ(2, FX_WUMPET_ARTIST_CHAR_PAINTER_ANIMATION_PUZZLED);
    EXPECT_EQ(5, FX_WUMPET_ARTIST_CHAR_PAINTER_ANIMATION_MOUTH_OPEN);
    EXPECT_EQ(7, FX_WUMPET_CAESAR_CHAR_CAESAR_ANIMATION_CHAT);
    EXPECT_EQ(8, FX_WUMPET_CAESAR_CHAR_CAESAR_ANIMATION_SLEEP);
    EXPECT_EQ(9, FX_WUMPET_DISCO_CHAR_DISCO_ANIMATION_CHAT);
    EXPECT_EQ(4, FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_GREETING);
    EXPECT_EQ(5, FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_HUNGRY);
    EXPECT_EQ(9, FX_WUMPET_PREHISTORIC_CHAR_PREHISTORIC_ANIMATION_ROLL);
    EXPECT_EQ(13, elementContract(249)->scenesCount);
    EXPECT_EQ(28, elementContract(65)->scenesCount);
    EXPECT_EQ(1, ELT_MENU_LOADING_COUNT);
    // A part name may itself begin with an underscore, which gives the double one in
    // FL_DAILY_REWARD__item; FL_FIREFLY_container has a single one because its part is plain
    // "container".
    EXPECT_EQ("_item", FL_DAILY_REWARD__item->asUtf8());
    EXPECT_EQ("_paradox", FX_PARADOX_PACK__paradox->asUtf8());
    EXPECT_EQ("_number_big", FL_DAILY_REWARD__number_big->asUtf8());
    EXPECT_EQ("container", FL_FIREFLY_container->asUtf8());
}

TEST(ElementScenes, ContractsCoverTheElementRowsThatHaveConstants)
{
    // Element rows without constants: the reserved rows and the files no code plays by index.
    const std::set<int> withoutConstants = {30, 33, 66, 67, 71, 356, 357, 358, 361};
    std::set<int> contracts;
    for (int i = 0; i < ELEMENT_CONTRACTS_COUNT; ++i) {
        const ElementContract& c = ELEMENT_CONTRACTS[i];
        EXPECT_EQ(RES_TYPE_ELEMENT, CATALOGUE[c.id].type) << c.id;
        EXPECT_GT(c.scenesCount + c.partsCount, 0) << c.id;
        EXPECT_TRUE(contracts.insert(c.id).second) << c.id;
        // A constant is the element's name without "SET_", then its scene or part.
        const std::string prefix = std::string(CATALOGUE[c.id].name).substr(4) + "_";
        // Scene constants are checked by their beginning and parts by the full name, as a part
        // keeps its own text beside the constant's name.
        for (int s = 0; s < c.scenesCount; ++s)
            EXPECT_EQ(0u, std::string(c.scenes[s].name).find(prefix)) << c.scenes[s].name;
        for (int p = 0; p < c.partsCount; ++p)
            EXPECT_EQ(prefix + c.parts[p].part, c.parts[p].name);
    }
    for (int id = 0; id < RES_COUNT; ++id) {
        if (CATALOGUE[id].type == RES_TYPE_ELEMENT) {
            // Both counts are 0 or 1, so they differ just when the row is in one of the two sets
            // and not in both or neither.
            EXPECT_NE(withoutConstants.count(id), contracts.count(id)) << id;
        }
    }
    // Row 39 is a picture, so the lookup by id finds no contract.
    EXPECT_EQ(nullptr, elementContract(39));
}

} // namespace
