// The catalogue's rows, by id. Blocks of ids follow the packs (Packs.h): start-up 0-4, age gate
// 5-6, menu 7-33, game common 34-114, game optional 115-182, level packs 183-332, the two films
// 333-334, common 335-367.
//
// Six rows are placeholders of their kind (33, 344, 349, 352, 357, 361): their packs load them, so
// they hold a valid file; 344 is also the shop's atlas (the daily gift's icons are its quads 21
// and 25).
#include <cstddef>

#include "resources/Catalogue.h"

namespace {

// Texture2DPixelFormat values the rows use.
constexpr int RGBA8888 = 0;
// Sixteen bits a pixel, 5 for red, 6 for green, 5 for blue and none for alpha, so a picture in
// this format is solid all over. The level backgrounds, some menu backgrounds and the promo banner
// use it: 1536 by 2048 pixels take 6 MiB, where RGBA8888 takes 12. Art with transparent parts
// can't move to this format without losing them.
constexpr int RGB565 = 1;
// Also sixteen bits a pixel, four for each channel, so alpha survives, but a channel has just 16
// steps and smooth gradients can show bands. font() sets it for each font; of the pictures, rows
// 50, 248 and 336 ask for it.
constexpr int RGBA4444 = 2;

// Builds a picture row. Because v is a reference to an array, the compiler deduces N from it and
// variantsCount can't drift from the list: V20 with three files gives 3, V0 gives 2. The row keeps
// only the array's address, so v must live as long as the table; the arrays below do, being at
// namespace scope. A plain pointer would not match the parameter and the call would not compile.
template <size_t N>
constexpr CatalogueRow image(const char* name, const CatalogueVariant (&v)[N], int pixelFormat, int kind,
                             bool useResolutionScale, bool hasOffsets)
{
    // The values follow the order of CatalogueRow's members and nothing names them, so a member
    // added or moved in the struct needs the same change here, in font() and in single(). The
    // literal true is antialias, which a caller of this helper can't turn off. The null and zero
    // values fill the font members, and the last false is isXml.
    return CatalogueRow{name, RES_TYPE_IMAGE, int(N), v, pixelFormat, kind, true, useResolutionScale, hasOffsets,
                        nullptr, 0, 0, 0, nullptr, false};
}

// Builds a font row. The characters must stand in the order of the atlas's rectangles and match
// their number in each variant, because the place of a character in chars is its quad number. The
// compiler can't check this: a character put into the middle shifts the glyphs after it, and texts
// come out with wrong letters.
template <size_t N>
constexpr CatalogueRow font(const char* name, const CatalogueVariant (&v)[N], const char* chars, float charOffset,
                            float lineOffset, float spaceWidth)
{
    // Fonts get fixed settings instead of arguments: RGBA4444, the raw kind, antialiasing, scaling
    // with the resolution and no quad offsets. A font that needs another pixel format or an alpha
    // companion needs a new parameter here. Without offsets there is no pre-cut frame, which
    // agrees with the frame numbers of 0 in the font variants.
    return CatalogueRow{name, RES_TYPE_FONT, int(N), v, RGBA4444, IMAGE_KIND_RAW, true, true, false,
                        chars, charOffset, lineOffset, spaceWidth, "", false};
}

// Builds a row for what is neither picture nor font: sounds, music and strings directly,
// animations and films through element() and binary(). The type comes from the caller and is not
// checked against the file's extension, so a music file passed with RES_TYPE_SOUND would compile
// and be catalogued as a sound.
template <size_t N> constexpr CatalogueRow single(const char* name, int type, const CatalogueVariant (&v)[N])
{
    // RGBA8888 and kind 0 are fillers here, though 0 also reads as IMAGE_KIND_PNG. A reader must
    // look at the type, or ask hasAtlas(), before using the picture members; by those alone a
    // sound row looks like a PNG picture without antialiasing. The last false is isXml, which
    // leaves an element row with a .pb file.
    return CatalogueRow{name, type, int(N), v, RGBA8888, 0, false, false, false, nullptr, 0, 0, 0, nullptr, false};
}

// Element rows pass through here whatever prefix their name has: SET_FX_, SET_FL_ and SET_ELT_ all
// give RES_TYPE_ELEMENT. Code that sorts rows must therefore go by the type and not by the name.
template <size_t N> constexpr CatalogueRow element(const char* name, const CatalogueVariant (&v)[N])
{
    return single(name, RES_TYPE_ELEMENT, v);
}

// Gives RES_TYPE_BINARY, which the table uses for the two films at 333 and 334. They have several
// variants, as pictures do, but no atlas, so hasAtlas() is false for them.
template <size_t N> constexpr CatalogueRow binary(const char* name, const CatalogueVariant (&v)[N])
{
    return single(name, RES_TYPE_BINARY, v);
}

// Ten characters for the ten rectangles of V60, so a digit is its own quad number: "7" is quad 7.
// In LETTERS the digits come after the 15 signs from "!" to "/", so there "7" is quad 22. The
// number of a glyph is good for one character list only.
const char DIGITS[] = "0123456789";
// The 94 printable ASCII characters from "!" to "~", 72 Latin letters and signs, 66 Cyrillic
// letters. "É" and "é" come twice; the space is no glyph.
const char LETTERS[] = "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO"
                       "PQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
                       "©ÀàÂâÆæÇçÈèÉéÊêËëÎîÏïÔôŒœÙùÛûÜü«»€ÄäÉéÖöß„“”°ÅÑáãåíìñóòõúÃÕÿŸﬁﬂÁÍÌÓÒÚ¿¡™"
                       "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";

// {file, resolution, quads, frame w, frame h, picture w, picture h}
const CatalogueVariant V0[] = {
    {"loaderbar_full_640_960.png", 2, 1, 0, 0, 178, 200},
    {"loaderbar_full_1536_2048.png", 5, 1, 0, 0, 357, 400},
};
// The same sizes as V0 in both files, so the two pictures coincide when drawn at one place. The
// large width is 357 and not twice 178, so take a size from its own variant instead of doubling.
// Rows 0 and 1 give these .png files IMAGE_KIND_RAW, which works because the loader goes by the
// content.
const CatalogueVariant V1[] = {
    {"loaderbar_empty_640_960.png", 2, 1, 0, 0, 178, 200},
    {"loaderbar_empty_1536_2048.png", 5, 1, 0, 0, 357, 400},
};
// Seven rectangles in a pre-cut frame that doubles exactly, from 491 by 550 to 982 by 1100. Unlike
// rows 0 and 1, row 2 sets hasOffsets, so here the frame is given and the picture size is left to
// the art.
const CatalogueVariant V2[] = {
    {"korvo_logo_640_960.raw", 2, 7, 491, 550, 0, 0},
    {"korvo_logo_1536_2048.raw", 5, 7, 982, 1100, 0, 0},
};
// Resolution 0 marks one file that serves all resolutions; the sound, music and string files of
// the table have this form. The zeros after it say that there is no atlas and no fixed size.
const CatalogueVariant V3[] = {{"korvo_logo_bubbles.caf", 0, 0, 0, 0, 0, 0}};
// The .pb entries of the table carry resolution 2 and not 0, although there is one file for each.
// A search that wants exactly resolution 3 or 5 finds no entry in such a row; variants[0] is the
// file.
const CatalogueVariant V4[] = {{"korvo_splash.pb", 2, 0, 0, 0, 0, 0}};
// quadsCount has to agree with the atlas of that very file. Here both files have 12 rectangles, so
// a quad number that is in range at one resolution is in range at the other; V22 and V35 show that
// this does not hold for each row.
const CatalogueVariant V5[] = {
    {"menu_agepopup_640_960.raw", 2, 12, 0, 0, 0, 0},
    {"menu_agepopup_1536_2048.raw", 5, 12, 0, 0, 0, 0},
};
const CatalogueVariant V6[] = {
    {"menu_agepopup_bgr_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"menu_agepopup_bgr_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// The larger file is named for 1536 by 2048, but its frame is 1280 by 1920, exactly twice 640 by
// 960. Don't derive a frame from the suffix. V39 and V343 have the same pair of frames, while V20
// has frames equal to the sizes in its file names.
const CatalogueVariant V7[] = {
    {"menu_main_640_960.raw", 2, 28, 640, 960, 0, 0},
    {"menu_main_1536_2048.raw", 5, 28, 1280, 1920, 0, 0},
};
// A frame of 0 by 0 is not an empty frame: it says that the art decides and that the number comes
// with the atlas. Row 8 sets hasOffsets all the same, so a reader has to expect a frame there.
const CatalogueVariant V8[] = {
    {"menu_settings_640_960.raw", 2, 27, 0, 0, 0, 0},
    {"menu_settings_1536_2048.raw", 5, 27, 0, 0, 0, 0},
};
// Rows 9, 10 and 13 are menu backgrounds in RGB565 and so have no transparent parts. Row 6, the
// background of the age popup, keeps RGBA8888 and can have them.
const CatalogueVariant V9[] = {
    {"menu_main_bgr_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"menu_main_bgr_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V10[] = {
    {"menu_settings_bgr_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"menu_settings_bgr_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V11[] = {
    {"pack_selection_640_960.raw", 2, 46, 0, 0, 0, 0},
    {"pack_selection_1536_2048.raw", 5, 46, 0, 0, 0, 0},
};
const CatalogueVariant V12[] = {
    {"menu_more_games_640_960.raw", 2, 16, 0, 0, 0, 0},
    {"menu_more_games_1536_2048.raw", 5, 16, 0, 0, 0, 0},
};
// Fifteen rectangles share this one file and with it one pixel format. Because row 13 is RGB565,
// none of the fifteen can be transparent; a background that needs alpha would have to go to
// another row.
const CatalogueVariant V13[] = {
    {"pack_selection_bgrs_640_960.raw", 2, 15, 0, 0, 0, 0},
    {"pack_selection_bgrs_1536_2048.raw", 5, 15, 0, 0, 0, 0},
};
// Row 14 has IMAGE_KIND_JPEG_WITH_ALPHA, so each entry stands for two files:
// menu_snowflake_hunt_640_960.jpeg for the colours and menu_snowflake_hunt_640_960_alpha.png for
// the alpha. The second is not listed in the table, so a tool that copies files by this list has
// to add it. The same goes for rows 15 to 18 and for row 40.
const CatalogueVariant V14[] = {
    {"menu_snowflake_hunt_640_960.jpeg", 2, 6, 0, 0, 0, 0},
    {"menu_snowflake_hunt_1536_2048.jpeg", 5, 6, 0, 0, 0, 0},
};
const CatalogueVariant V15[] = {
    {"menu_halloween_hunt_640_960.jpeg", 2, 6, 0, 0, 0, 0},
    {"menu_halloween_hunt_1536_2048.jpeg", 5, 6, 0, 0, 0, 0},
};
// The icons are split over rows 16, 17 and 18, with 9, 4 and 2 rectangles. Each file numbers its
// quads from the start again, so an icon is known by row and quad together, and moving one to
// another file changes both.
const CatalogueVariant V16[] = {
    {"pack_selection_icons_640_960.jpeg", 2, 9, 0, 0, 0, 0},
    {"pack_selection_icons_1536_2048.jpeg", 5, 9, 0, 0, 0, 0},
};
const CatalogueVariant V17[] = {
    {"pack_selection_icons_1_640_960.jpeg", 2, 4, 0, 0, 0, 0},
    {"pack_selection_icons_1_1536_2048.jpeg", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V18[] = {
    {"pack_selection_icons_2_640_960.jpeg", 2, 2, 0, 0, 0, 0},
    {"pack_selection_icons_2_1536_2048.jpeg", 5, 2, 0, 0, 0, 0},
};
// Only the larger file has a fixed frame, 1536 by 2048; that of the smaller is left to its art.
// These numbers belong to a variant and not to the row, so a fixed frame in one entry says nothing
// about the next.
const CatalogueVariant V19[] = {
    {"menu_levels_640_960.raw", 2, 19, 0, 0, 0, 0},
    {"menu_levels_1536_2048.raw", 5, 19, 1536, 2048, 0, 0},
};
// One file for each of the resolutions 2, 3 and 5, in the rising order that the header asks for.
// The frames differ in shape as well as in size: 640 by 960 is 2 to 3, the other two are 3 to 4. A
// position can be doubled from the second file to the third, but one factor won't carry it over
// from the first.
const CatalogueVariant V20[] = {
    {"menu_logo_640_960.raw", 2, 15, 640, 960, 0, 0},
    {"menu_logo_768_1024.raw", 3, 15, 768, 1024, 0, 0},
    {"menu_logo_1536_2048.raw", 5, 15, 1536, 2048, 0, 0},
};
const CatalogueVariant V21[] = {
    {"menu_main_ani_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"menu_main_ani_1536_2048.raw", 5, 2, 0, 0, 0, 0},
};
// The counts differ: 17 rectangles at resolution 2, 16 at resolution 5. Counted from 0, quad 16
// exists in the small file and has no counterpart in the large one, so code that draws from row 22
// must keep to quads 0 to 15 or check quadsCount of the variant in use.
const CatalogueVariant V22[] = {
    {"menu_player_640_960.png", 2, 17, 0, 0, 0, 0},
    {"menu_player_1536_2048.png", 5, 16, 0, 0, 0, 0},
};
const CatalogueVariant V23[] = {
    {"future_pack_element_640_960.raw", 2, 14, 0, 0, 0, 0},
    {"future_pack_element_1536_2048.raw", 5, 14, 0, 0, 0, 0},
};
// File stems and row names are independent: row 24 is SET_FX_PACK_IDLE_ANI and its file is
// fx_pack_selection_icon.pb. Go from one to the other through the table, and don't build a file
// name from a row name.
const CatalogueVariant V24[] = {{"fx_pack_selection_icon.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V25[] = {{"menu_pack_selection_lock_ani.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V26[] = {{"object_1.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V27[] = {{"logo_ani.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V28[] = {{"fx_menu_levels.pb", 2, 0, 0, 0, 0, 0}};
// Music has the same extension and the same form as a sound; the type in the row, RES_TYPE_MUSIC,
// is what tells them apart. Rows 29 and 84 are the two that have it.
const CatalogueVariant V29[] = {{"music_menu.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V30[] = {{"future_pack_banner.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V31[] = {{"future_pack.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V32[] = {{"paradox_pack.pb", 2, 0, 0, 0, 0, 0}};
// This row holds its place in the numbering. If it were taken out, the later rows would move down
// by one and the ids fixed in the header would miss their rows: RES_ID_HUD is 39, and index 39
// would then hold the result screen.
const CatalogueVariant V33[] = {{"reserved_33.pb", 2, 0, 0, 0, 0, 0}};
// The stem fx_restart occurs twice, here for the pictures and in V79 for the animation. Other
// stems are shared in the same way, among them fx_flash, fx_spiral, hud and result_screen, so a
// stem without its extension does not identify a resource.
const CatalogueVariant V34[] = {
    {"fx_restart_640_960.raw", 2, 5, 0, 0, 0, 0},
    {"fx_restart_1536_2048.raw", 5, 5, 0, 0, 0, 0},
};
// Two rectangles in the small file and three in the large one, and the same in V36 and V37. The
// hooks in V118 and V119 have two in both. The third quad is there at resolution 5 alone, so code
// for these hooks can't ask for it without looking at the variant in use.
const CatalogueVariant V35[] = {
    {"obj_hook_01_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"obj_hook_01_1536_2048.raw", 5, 3, 0, 0, 0, 0},
};
const CatalogueVariant V36[] = {
    {"obj_hook_02_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"obj_hook_02_1536_2048.raw", 5, 3, 0, 0, 0, 0},
};
const CatalogueVariant V37[] = {
    {"obj_hook_auto_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"obj_hook_auto_1536_2048.raw", 5, 3, 0, 0, 0, 0},
};
const CatalogueVariant V38[] = {
    {"obj_support_shadow_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"obj_support_shadow_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// Row 39 is RES_ID_HUD. An id in the header's enum and the place of its row are tied by nothing
// but the equal number, so whoever moves one of them must change the other too.
const CatalogueVariant V39[] = {
    {"hud_640_960.raw", 2, 18, 640, 960, 0, 0},
    {"hud_1536_2048.raw", 5, 18, 1280, 1920, 0, 0},
};
const CatalogueVariant V40[] = {
    {"result_screen_640_960.jpeg", 2, 45, 0, 0, 0, 0},
    {"result_screen_1536_2048.jpeg", 5, 45, 0, 0, 0, 0},
};
const CatalogueVariant V41[] = {
    {"star_idle_640_960.raw", 2, 56, 0, 0, 0, 0},
    {"star_idle_1536_2048.raw", 5, 56, 0, 0, 0, 0},
};
const CatalogueVariant V42[] = {
    {"obj_candy_01_640_960.raw", 2, 30, 0, 0, 0, 0},
    {"obj_candy_01_1536_2048.raw", 5, 30, 0, 0, 0, 0},
};
const CatalogueVariant V43[] = {
    {"obj_lasso_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"obj_lasso_1536_2048.raw", 5, 2, 0, 0, 0, 0},
};
const CatalogueVariant V44[] = {
    {"obj_star_disappear_640_960.png", 2, 13, 0, 0, 0, 0},
    {"obj_star_disappear_1536_2048.png", 5, 13, 0, 0, 0, 0},
};
const CatalogueVariant V45[] = {
    {"obj_pollen_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"obj_pollen_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V46[] = {
    {"obj_blue_star_640_960.raw", 2, 21, 0, 0, 0, 0},
    {"obj_blue_star_1536_2048.raw", 5, 21, 0, 0, 0, 0},
};
// obj_snowflake here and fx_snowflake in V58 are two atlases with four rectangles each. Mixing up
// rows 47 and 58 thus gives no quad out of range; the mistake shows only in the picture.
const CatalogueVariant V47[] = {
    {"obj_snowflake_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"obj_snowflake_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V48[] = {
    {"obj_wumpet_mask_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"obj_wumpet_mask_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V49[] = {
    {"super_powers_640_960.raw", 2, 23, 0, 0, 0, 0},
    {"super_powers_1536_2048.raw", 5, 23, 0, 0, 0, 0},
};
// With 128 rectangles this is the picture row with the most quads. Row 50 asks for RGBA4444, two
// bytes a pixel instead of four, while the hat parts in V51 and V52 stay in RGBA8888, so the sets
// don't have the same colour depth.
const CatalogueVariant V50[] = {
    {"wumpet_original_parts_640_960.raw", 2, 128, 0, 0, 0, 0},
    {"wumpet_original_parts_1536_2048.raw", 5, 128, 0, 0, 0, 0},
};
const CatalogueVariant V51[] = {
    {"wumpet_hat_parts_640_960.raw", 2, 5, 0, 0, 0, 0},
    {"wumpet_hat_parts_1536_2048.raw", 5, 5, 0, 0, 0, 0},
};
const CatalogueVariant V52[] = {
    {"wumpet_halloween_hat_parts_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"wumpet_halloween_hat_parts_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V53[] = {
    {"fx_flash_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"fx_flash_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V54[] = {
    {"fx_spiral_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"fx_spiral_1536_2048.raw", 5, 2, 0, 0, 0, 0},
};
const CatalogueVariant V55[] = {
    {"tutorial_signs_640_960.raw", 2, 10, 0, 0, 0, 0},
    {"tutorial_signs_1536_2048.raw", 5, 10, 0, 0, 0, 0},
};
// The frame is 768 by 1136 and, doubled, 1536 by 2272, which fits neither the 640 by 960 in the
// first name nor the 1536 by 2048 in the second. The suffix tells which resolution a file is for;
// the frame is fixed apart from it.
const CatalogueVariant V56[] = {
    {"cross_promo_640_960.png", 2, 20, 768, 1136, 0, 0},
    {"cross_promo_1536_2048.png", 5, 20, 1536, 2272, 0, 0},
};
const CatalogueVariant V57[] = {
    {"fx_sleep_ani_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"fx_sleep_ani_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V58[] = {
    {"fx_snowflake_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"fx_snowflake_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V59[] = {
    {"fx_halloween_pumpkin_640_960.raw", 2, 7, 0, 0, 0, 0},
    {"fx_halloween_pumpkin_1536_2048.raw", 5, 7, 0, 0, 0, 0},
};
// Each rectangle is one of DIGITS. Row 60 has a char offset of 0, a line offset of 2 and a space
// 10 wide; the space has a width but no rectangle, so it is not among the 10. Other characters,
// such as a colon or a minus sign, have no glyph in this font.
const CatalogueVariant V60[] = {
    {"font_numbers_big_640_960.raw", 2, 10, 0, 0, 0, 0},
    {"font_numbers_big_1536_2048.raw", 5, 10, 0, 0, 0, 0},
};
const CatalogueVariant V61[] = {
    {"game_gradients_640_960.raw", 2, 5, 0, 0, 0, 0},
    {"game_gradients_1536_2048.raw", 5, 5, 0, 0, 0, 0},
};
const CatalogueVariant V62[] = {
    {"firefly_640_960.raw", 2, 10, 0, 0, 0, 0},
    {"firefly_1536_2048.raw", 5, 10, 0, 0, 0, 0},
};
const CatalogueVariant V63[] = {
    {"shine_halloween_pumpkin_640_960.raw", 2, 3, 0, 0, 0, 0},
    {"shine_halloween_pumpkin_1536_2048.raw", 5, 3, 0, 0, 0, 0},
};
const CatalogueVariant V64[] = {{"hint_firefly.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V65[] = {{"wumpet_original.pb", 2, 0, 0, 0, 0, 0}};
// The row name, SET_FX_WUMPET_HAT, says just hat, while the file says which one. The Halloween hat
// is the next row, 67, so check the file before changing either.
const CatalogueVariant V66[] = {{"wumpet_new_year_hat.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V67[] = {{"wumpet_halloween_hat.pb", 2, 0, 0, 0, 0, 0}};
// Row 68 is SET_FX_CANDY_DOOR_TRIGGER, but the file with door_trigger in its name,
// obj_door_trigger.pb, belongs to row 235. A search by file name leads to the wrong one of the
// two.
const CatalogueVariant V68[] = {{"fx_trigger_candy.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V69[] = {{"hud.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V70[] = {{"fx_flash.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V71[] = {{"fx_spiral.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V72[] = {{"fx_sp_active.pb", 2, 0, 0, 0, 0, 0}};
// The file name has one "p" in "apear", the row name SET_FX_GLASSES_APPEAR has two. This string
// has to match the name of the file in the bundle, so it can't be changed without renaming the
// file.
const CatalogueVariant V73[] = {{"fx_glasses_apear.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V74[] = {{"result_screen.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V75[] = {{"result_screen_unlocked.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V76[] = {{"result_screen_hint_stars.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V77[] = {{"result_screen_hint_wing.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V78[] = {{"fx_sleep.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V79[] = {{"fx_restart.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V80[] = {{"obj_snowflake.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V81[] = {{"obj_halloween_pumpkin.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V82[] = {{"fx_snowflake_shine.pb", 2, 0, 0, 0, 0, 0}};
// Row 83 is SET_FX_SHINE_HALLOWEEN_PUMPKIN although its file is only called fx_halloween. The
// animation with the pumpkin in its file name is row 81, and the shine for the snowflake is row
// 82.
const CatalogueVariant V83[] = {{"fx_halloween.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V84[] = {{"music_game.caf", 0, 0, 0, 0, 0, 0}};
// The general monster sounds begin here in the order excited, chewing, close, open, sad. The sets
// of the level packs run chewing, excited, open, close, fail. A step from the first sound
// therefore means different things: +0 is excited at 85 but chewing at 186, and +2 is close at 87
// but open at 188.
const CatalogueVariant V85[] = {{"monster_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V86[] = {{"monster_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V87[] = {{"monster_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V88[] = {{"monster_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V89[] = {{"monster_sad.caf", 0, 0, 0, 0, 0, 0}};
// From the fifth sound to the ninth the general set and the pack sets run alike: the first sleep
// sound is at +5 in both, 90 and 191, and the greeting at +8, 93 and 194. The spiral sounds after
// it, 94 and 95, have no counterpart in the pack sets.
const CatalogueVariant V90[] = {{"monster_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V91[] = {{"monster_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V92[] = {{"monster_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V93[] = {{"monster_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V94[] = {{"monster_spiral_in.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V95[] = {{"monster_spiral_out.caf", 0, 0, 0, 0, 0, 0}};
// The four numbered rope sounds are neighbours, so the row is 95 plus the number in the name:
// rope_bleak3 is row 98. Code that picks one by adding to the first id needs them to stay together
// and in order.
const CatalogueVariant V96[] = {{"rope_bleak1.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V97[] = {{"rope_bleak2.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V98[] = {{"rope_bleak3.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V99[] = {{"rope_bleak4.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V100[] = {{"rope_get.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V101[] = {{"sp_cloverleaf.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V102[] = {{"sp_field_bounce.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V103[] = {{"sp_field.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V104[] = {{"sp_telekinesis.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V105[] = {{"star1.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V106[] = {{"star2.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V107[] = {{"star3.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V108[] = {{"candy_break.caf", 0, 0, 0, 0, 0, 0}};
// Four numbered sounds, rows 109 to 112, where star1 to star3 are three, rows 105 to 107. An index
// from 0 to 3 fits here, but added to 105 its last value would reach 108, the breaking candy.
const CatalogueVariant V109[] = {{"result_screen_star_1.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V110[] = {{"result_screen_star_2.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V111[] = {{"result_screen_star_3.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V112[] = {{"result_screen_star_4.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V113[] = {{"result_screen_show.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V114[] = {{"superpowers_hint.caf", 0, 0, 0, 0, 0, 0}};
// The two chain pictures are separate files of one rectangle each and not two quads of one atlas.
// Going from one to the other changes the row, 115 or 116, and not the quad number.
const CatalogueVariant V115[] = {
    {"exp_chain_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"exp_chain_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V116[] = {
    {"exp_chain_2_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"exp_chain_2_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V117[] = {
    {"cut_chain_640_960.raw", 2, 6, 0, 0, 0, 0},
    {"cut_chain_1536_2048.raw", 5, 6, 0, 0, 0, 0},
};
const CatalogueVariant V118[] = {
    {"obj_hook_03_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"obj_hook_03_1536_2048.raw", 5, 2, 0, 0, 0, 0},
};
const CatalogueVariant V119[] = {
    {"obj_hook_auto_2_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"obj_hook_auto_2_1536_2048.raw", 5, 2, 0, 0, 0, 0},
};
const CatalogueVariant V120[] = {
    {"water_tile_640_960.raw", 2, 11, 0, 0, 0, 0},
    {"water_tile_1536_2048.raw", 5, 11, 0, 0, 0, 0},
};
const CatalogueVariant V121[] = {
    {"obj_bubble_attached_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"obj_bubble_attached_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V122[] = {
    {"obj_bubble_pop_640_960.raw", 2, 12, 0, 0, 0, 0},
    {"obj_bubble_pop_1536_2048.raw", 5, 12, 0, 0, 0, 0},
};
const CatalogueVariant V123[] = {
    {"obj_bubble_flight_640_960.raw", 2, 14, 0, 0, 0, 0},
    {"obj_bubble_flight_1536_2048.raw", 5, 14, 0, 0, 0, 0},
};
const CatalogueVariant V124[] = {
    {"obj_pump_640_960.raw", 2, 9, 0, 0, 0, 0},
    {"obj_pump_1536_2048.raw", 5, 9, 0, 0, 0, 0},
};
const CatalogueVariant V125[] = {
    {"obj_bomb_640_960.raw", 2, 6, 0, 0, 0, 0},
    {"obj_bomb_1536_2048.raw", 5, 6, 0, 0, 0, 0},
};
// The spikes come as four files with one rectangle each, and their number plus 125 is the row:
// obj_spikes_03 is row 128.
const CatalogueVariant V126[] = {
    {"obj_spikes_01_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"obj_spikes_01_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V127[] = {
    {"obj_spikes_02_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"obj_spikes_02_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V128[] = {
    {"obj_spikes_03_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"obj_spikes_03_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V129[] = {
    {"obj_spikes_04_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"obj_spikes_04_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V130[] = {
    {"obj_bouncer_01_640_960.raw", 2, 5, 0, 0, 0, 0},
    {"obj_bouncer_01_1536_2048.raw", 5, 5, 0, 0, 0, 0},
};
const CatalogueVariant V131[] = {
    {"obj_bouncer_02_640_960.raw", 2, 5, 0, 0, 0, 0},
    {"obj_bouncer_02_1536_2048.raw", 5, 5, 0, 0, 0, 0},
};
const CatalogueVariant V132[] = {
    {"obj_fan_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"obj_fan_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V133[] = {
    {"obj_portal_640_960.raw", 2, 5, 0, 0, 0, 0},
    {"obj_portal_1536_2048.raw", 5, 5, 0, 0, 0, 0},
};
const CatalogueVariant V134[] = {
    {"obj_shield_trigger_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"obj_shield_trigger_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V135[] = {
    {"obj_pause_switcher_640_960.raw", 2, 5, 0, 0, 0, 0},
    {"obj_pause_switcher_1536_2048.raw", 5, 5, 0, 0, 0, 0},
};
const CatalogueVariant V136[] = {
    {"obj_clock_640_960.raw", 2, 3, 0, 0, 0, 0},
    {"obj_clock_1536_2048.raw", 5, 3, 0, 0, 0, 0},
};
// The stem bomb_explosion belongs to this picture and to the sound in V155, while the animation
// named for it, row 150, has the file explosion.pb. Rows 137, 150 and 155 are to be looked at
// together when the explosion changes.
const CatalogueVariant V137[] = {
    {"bomb_explosion_640_960.raw", 2, 7, 0, 0, 0, 0},
    {"bomb_explosion_1536_2048.raw", 5, 7, 0, 0, 0, 0},
};
const CatalogueVariant V138[] = {
    {"obj_rocket_640_960.raw", 2, 11, 0, 0, 0, 0},
    {"obj_rocket_1536_2048.raw", 5, 11, 0, 0, 0, 0},
};
const CatalogueVariant V139[] = {
    {"obj_snail_640_960.raw", 2, 9, 0, 0, 0, 0},
    {"obj_snail_1536_2048.raw", 5, 9, 0, 0, 0, 0},
};
const CatalogueVariant V140[] = {
    {"pause_switcher_wave_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"pause_switcher_wave_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V141[] = {
    {"obj_axe_640_960.raw", 2, 3, 0, 0, 0, 0},
    {"obj_axe_1536_2048.raw", 5, 3, 0, 0, 0, 0},
};
const CatalogueVariant V142[] = {
    {"obj_hook_movable_640_960.raw", 2, 5, 0, 0, 0, 0},
    {"obj_hook_movable_1536_2048.raw", 5, 5, 0, 0, 0, 0},
};
const CatalogueVariant V143[] = {
    {"obj_discoball_640_960.raw", 2, 8, 0, 0, 0, 0},
    {"obj_discoball_1536_2048.raw", 5, 8, 0, 0, 0, 0},
};
const CatalogueVariant V144[] = {
    {"obj_magnet_switcher_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"obj_magnet_switcher_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V145[] = {{"fx_magnet.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V146[] = {{"fx_cut_chain.pb", 2, 0, 0, 0, 0, 0}};
// Two animations carry the pause switcher's name: this file is row 147,
// SET_FX_PAUSE_SWITCHER_WAVE, and obj_pause_ani.pb is row 151, SET_FX_PAUSE_SWITCHER_ANI. The
// picture with the stem pause_switcher_wave is row 140.
const CatalogueVariant V147[] = {{"fx_pause.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V148[] = {{"obj_portal_hit.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V149[] = {{"obj_portal_spiral.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V150[] = {{"explosion.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V151[] = {{"obj_pause_ani.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V152[] = {{"fx_shield_trigger.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V153[] = {{"chain_cut.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V154[] = {{"water_splash.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V155[] = {{"bomb_explosion.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V156[] = {{"synchro_idle.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V157[] = {{"synchro_end.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V158[] = {{"clock_arrow.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V159[] = {{"bouncer.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V160[] = {{"bubble.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V161[] = {{"bubble_break.caf", 0, 0, 0, 0, 0, 0}};
// The pump sounds 1 to 4 are rows 162 to 165 and the fan sounds 1 to 3 are rows 180 to 182, so the
// row is the number in the name plus 161 or plus 179: pump3 is 164, fan3 is 182.
const CatalogueVariant V162[] = {{"pump1.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V163[] = {{"pump2.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V164[] = {{"pump3.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V165[] = {{"pump4.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V166[] = {{"teleport.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V167[] = {{"pause_up.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V168[] = {{"pause_down.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V169[] = {{"rocket_start.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V170[] = {{"rocket_fly.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V171[] = {{"rocket_in_water.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V172[] = {{"shield_trigger.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V173[] = {{"shield_trigger_support.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V174[] = {{"snail_in.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V175[] = {{"snail_out.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V176[] = {{"disco_loop.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V177[] = {{"laser_on.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V178[] = {{"laser_off.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V179[] = {{"snow.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V180[] = {{"fan1.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V181[] = {{"fan2.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V182[] = {{"fan3.caf", 0, 0, 0, 0, 0, 0}};
// The one rectangle covers the whole picture, so frame and picture have the same size. Row 183 has
// useResolutionScale false and stretches with the screen. The two files differ in shape: from 800
// by 1280 to 1536 by 2048 the width grows 1.92 times and the height 1.6 times, so one factor can't
// carry a position from one to the other. The other eleven level backgrounds repeat these numbers.
const CatalogueVariant V183[] = {
    {"bgr_medieval_640_960.raw", 2, 1, 800, 1280, 800, 1280},
    {"bgr_medieval_1536_2048.raw", 5, 1, 1536, 2048, 1536, 2048},
};
// The support picture stands directly after its background in each of the twelve blocks: 183 and
// 184, 195 and 196, up to 331 and 332. Its row has useResolutionScale true where the background
// has false, so the two are scaled by different rules on the same screen.
const CatalogueVariant V184[] = {
    {"support_01_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_01_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// The block from 183 has twelve rows: background, support, character animation, nine voice sounds.
// Some later blocks put extra rows between these, so a sound is not a fixed step from its
// background: chewing is at +3 here (186), at +5 in the block from 207 (212) and at +8 in the
// block from 296 (304).
const CatalogueVariant V185[] = {{"wumpet_viking.pb", 2, 0, 0, 0, 0, 0}};
// Eleven packs have the same nine voice sounds in the same order, so steps within a set are fixed
// even where the set starts at another place. The greeting is eight after chewing: 186 and 194
// here, 320 and 328 in the last set. A sound put into the middle of one set would break that.
const CatalogueVariant V186[] = {{"monster_viking_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V187[] = {{"monster_viking_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V188[] = {{"monster_viking_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V189[] = {{"monster_viking_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V190[] = {{"monster_viking_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V191[] = {{"monster_viking_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V192[] = {{"monster_viking_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V193[] = {{"monster_viking_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V194[] = {{"monster_viking_greeting.caf", 0, 0, 0, 0, 0, 0}};
// From here to bgr12 the backgrounds are JPEG files and their rows say IMAGE_KIND_JPEG; V183 is a
// raw one. They have no alpha companion, and RGB565 could not keep an alpha. With
// IMAGE_KIND_JPEG_WITH_ALPHA in row 195 the loader would also want bgr02_640_960_alpha.png.
const CatalogueVariant V195[] = {
    {"bgr02_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr02_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V196[] = {
    {"support_02_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_02_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V197[] = {{"wumpet_painter.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V198[] = {{"monster_artist_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V199[] = {{"monster_artist_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V200[] = {{"monster_artist_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V201[] = {{"monster_artist_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V202[] = {{"monster_artist_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V203[] = {{"monster_artist_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V204[] = {{"monster_artist_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V205[] = {{"monster_artist_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V206[] = {{"monster_artist_greeting.caf", 0, 0, 0, 0, 0, 0}};
// This block has two rows more than the plain twelve: the bubble atlas at 209, before the
// character animation, and the bubble animation at 211, after it. So the character is at 210, and
// the voice sounds begin at 212 and not directly behind it.
const CatalogueVariant V207[] = {
    {"bgr03_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr03_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V208[] = {
    {"support_03_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_03_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V209[] = {
    {"fx_bubbles_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"fx_bubbles_1536_2048.raw", 5, 2, 0, 0, 0, 0},
};
const CatalogueVariant V210[] = {{"wumpet_pirate.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V211[] = {{"fx_bubbles.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V212[] = {{"monster_pirate_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V213[] = {{"monster_pirate_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V214[] = {{"monster_pirate_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V215[] = {{"monster_pirate_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V216[] = {{"monster_pirate_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V217[] = {{"monster_pirate_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V218[] = {{"monster_pirate_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V219[] = {{"monster_pirate_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V220[] = {{"monster_pirate_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V221[] = {
    {"bgr04_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr04_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V222[] = {
    {"support_04_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_04_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// The animation says pharaon, in the file and in the row name, and the sounds say pharaoh in both.
// Each spelling is part of names that have to match, and a text search for one misses the other.
const CatalogueVariant V223[] = {{"wumpet_pharaon.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V224[] = {{"monster_pharaoh_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V225[] = {{"monster_pharaoh_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V226[] = {{"monster_pharaoh_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V227[] = {{"monster_pharaoh_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V228[] = {{"monster_pharaoh_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V229[] = {{"monster_pharaoh_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V230[] = {{"monster_pharaoh_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V231[] = {{"monster_pharaoh_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V232[] = {{"monster_pharaoh_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V233[] = {
    {"bgr05_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr05_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
// Nine rectangles, where the other files named support_01 to support_12 have one. Quad 0 alone is
// thus not the whole of this support. Row 235, SET_FX_SUPPORT_05_ANI, is the animation named for
// it, and it moves the character to 236 and the first voice sound to 237.
const CatalogueVariant V234[] = {
    {"support_05_640_960.raw", 2, 9, 0, 0, 0, 0},
    {"support_05_1536_2048.raw", 5, 9, 0, 0, 0, 0},
};
const CatalogueVariant V235[] = {{"obj_door_trigger.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V236[] = {{"wumpet_caesar.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V237[] = {{"monster_caesar_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V238[] = {{"monster_caesar_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V239[] = {{"monster_caesar_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V240[] = {{"monster_caesar_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V241[] = {{"monster_caesar_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V242[] = {{"monster_caesar_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V243[] = {{"monster_caesar_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V244[] = {{"monster_caesar_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V245[] = {{"monster_caesar_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V246[] = {
    {"bgr06_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr06_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V247[] = {
    {"support_06_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_06_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// An atlas for this one character, with 83 rectangles and in RGBA4444 like the parts in V50. The
// blocks of the other packs hold a character animation but no character atlas. The extra row puts
// the animation at 249 and the first voice sound at 250, four after the background.
const CatalogueVariant V248[] = {
    {"wumpet_prehistoric_640_960.raw", 2, 83, 0, 0, 0, 0},
    {"wumpet_prehistoric_1536_2048.raw", 5, 83, 0, 0, 0, 0},
};
const CatalogueVariant V249[] = {{"wumpet_prehistoric.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V250[] = {{"monster_prehistoric_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V251[] = {{"monster_prehistoric_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V252[] = {{"monster_prehistoric_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V253[] = {{"monster_prehistoric_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V254[] = {{"monster_prehistoric_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V255[] = {{"monster_prehistoric_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V256[] = {{"monster_prehistoric_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V257[] = {{"monster_prehistoric_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V258[] = {{"monster_prehistoric_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V259[] = {
    {"bgr07_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr07_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V260[] = {
    {"support_07_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_07_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V261[] = {{"wumpet_disco.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V262[] = {{"monster_disco_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V263[] = {{"monster_disco_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V264[] = {{"monster_disco_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V265[] = {{"monster_disco_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V266[] = {{"monster_disco_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V267[] = {{"monster_disco_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V268[] = {{"monster_disco_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V269[] = {{"monster_disco_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V270[] = {{"monster_disco_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V271[] = {
    {"bgr08_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr08_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V272[] = {
    {"support_08_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_08_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// One pack uses two words: sherif for the character and western for its sounds. The same happens
// with emperor and china in the block from 284, inventor and industrial from 296, and cyborg and
// future from 313, so match a character to its sounds by the block of ids and not by the word.
const CatalogueVariant V273[] = {{"wumpet_sherif.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V274[] = {{"monster_western_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V275[] = {{"monster_western_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V276[] = {{"monster_western_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V277[] = {{"monster_western_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V278[] = {{"monster_western_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V279[] = {{"monster_western_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V280[] = {{"monster_western_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V281[] = {{"monster_western_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V282[] = {{"monster_western_greeting.caf", 0, 0, 0, 0, 0, 0}};
// An extra row at the end of its block. Being behind the greeting, it leaves the other rows at the
// places of a plain block: the voice sounds still begin three after the background, at 274.
const CatalogueVariant V283[] = {{"lasso.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V284[] = {
    {"bgr09_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr09_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V285[] = {
    {"support_09_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_09_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V286[] = {{"wumpet_emperor.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V287[] = {{"monster_china_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V288[] = {{"monster_china_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V289[] = {{"monster_china_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V290[] = {{"monster_china_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V291[] = {{"monster_china_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V292[] = {{"monster_china_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V293[] = {{"monster_china_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V294[] = {{"monster_china_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V295[] = {{"monster_china_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V296[] = {
    {"bgr10_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr10_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V297[] = {
    {"support_10_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_10_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// The block from 296 has five rows more than a plain one: this atlas at 298, an element at 300 and
// three magnet sounds at 301 to 303. They push the voice sounds to 304, eight after the
// background, the widest step of all the blocks.
const CatalogueVariant V298[] = {
    {"candies_640_960.png", 2, 41, 0, 0, 0, 0},
    {"candies_1536_2048.png", 5, 41, 0, 0, 0, 0},
};
const CatalogueVariant V299[] = {{"wumpet_inventor.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V300[] = {{"obj_candy.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V301[] = {{"magnet_activated.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V302[] = {{"magnet_deactivated.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V303[] = {{"magnet_idle.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V304[] = {{"monster_industrial_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V305[] = {{"monster_industrial_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V306[] = {{"monster_industrial_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V307[] = {{"monster_industrial_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V308[] = {{"monster_industrial_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V309[] = {{"monster_industrial_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V310[] = {{"monster_industrial_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V311[] = {{"monster_industrial_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V312[] = {{"monster_industrial_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V313[] = {
    {"bgr11_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr11_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V314[] = {
    {"support_11_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_11_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// The block from 313 is the longest, with 18 rows. Four extra rows come before the voice sounds,
// the atlases 315 and 316 and the animations 317 and 318, so chewing is at 320, seven after the
// background. The two ufo sounds come after the greeting, at 329 and 330, and move nothing else in
// the block.
const CatalogueVariant V315[] = {
    {"support_11_flying_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"support_11_flying_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V316[] = {
    {"candy_radiosignal_640_960.raw", 2, 3, 0, 0, 0, 0},
    {"candy_radiosignal_1536_2048.raw", 5, 3, 0, 0, 0, 0},
};
const CatalogueVariant V317[] = {{"candy_radiosignal_yellow.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V318[] = {{"char_support_yellow.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V319[] = {{"wumpet_cyborg.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V320[] = {{"monster_future_chewing.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V321[] = {{"monster_future_excited.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V322[] = {{"monster_future_mouth_open.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V323[] = {{"monster_future_mouth_close.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V324[] = {{"monster_future_fail.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V325[] = {{"monster_future_sleep01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V326[] = {{"monster_future_sleep02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V327[] = {{"monster_future_sleep03.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V328[] = {{"monster_future_greeting.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V329[] = {{"ufo_fly.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V330[] = {{"ufo_idle.caf", 0, 0, 0, 0, 0, 0}};
// The last block has two rows, background and support, and no character animation or voice sounds
// of its own. Code that steps from a background to its sounds as in a plain block would leave the
// levels here: 331 + 3 is 334, a film.
const CatalogueVariant V331[] = {
    {"bgr12_640_960.jpeg", 2, 1, 800, 1280, 800, 1280},
    {"bgr12_1536_2048.jpeg", 5, 1, 1536, 2048, 1536, 2048},
};
const CatalogueVariant V332[] = {
    {"support_12_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"support_12_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// Six entries but two files. Their resolutions run 2, 3, 2, 3, 3, 2, since the rising order binds
// pictures and fonts only. Entries of equal resolution name the same file, so it makes no
// difference which one a search takes: 0, 2 and 5 give intro_640_960.mp4, and 1, 3 and 4 give
// intro_768_1024.mp4. None has resolution 5, and a tool that walks the list meets each file three
// times.
const CatalogueVariant V333[] = {
    {"intro_640_960.mp4", 2, 0, 0, 0, 0, 0},
    {"intro_768_1024.mp4", 3, 0, 0, 0, 0, 0},
    {"intro_640_960.mp4", 2, 0, 0, 0, 0, 0},
    {"intro_768_1024.mp4", 3, 0, 0, 0, 0, 0},
    {"intro_768_1024.mp4", 3, 0, 0, 0, 0, 0},
    {"intro_640_960.mp4", 2, 0, 0, 0, 0, 0},
};
// The same pattern as V333, entry for entry, so whatever way of choosing works for the first film,
// by index or by resolution, works for this one too. Keep the two lists alike when one changes.
const CatalogueVariant V334[] = {
    {"outro_640_960.mp4", 2, 0, 0, 0, 0, 0},
    {"outro_768_1024.mp4", 3, 0, 0, 0, 0, 0},
    {"outro_640_960.mp4", 2, 0, 0, 0, 0, 0},
    {"outro_768_1024.mp4", 3, 0, 0, 0, 0, 0},
    {"outro_768_1024.mp4", 3, 0, 0, 0, 0, 0},
    {"outro_640_960.mp4", 2, 0, 0, 0, 0, 0},
};
// Not the atlas of RES_ID_MENU_PLAYER, which is row 22 with 17 or 16 rectangles. This one is row
// 335 and has 42 in both files, so most of its quad numbers would be out of range in the other.
const CatalogueVariant V335[] = {
    {"menu_ftp_player_640_960.raw", 2, 42, 0, 0, 0, 0},
    {"menu_ftp_player_1536_2048.raw", 5, 42, 0, 0, 0, 0},
};
// Easy to confuse with menu_processing in V346. This is row 336 with three rectangles in RGBA4444;
// the other is row 346 with two in RGBA8888. Counted from 0, quad 2 is valid here and out of range
// there.
const CatalogueVariant V336[] = {
    {"processing_640_960.raw", 2, 3, 0, 0, 0, 0},
    {"processing_1536_2048.raw", 5, 3, 0, 0, 0, 0},
};
// Rows 20, 337, 341 and 342 are the pictures with a file of their own for resolution 3. The other
// picture rows go from 2 straight to 5, so for a screen of resolution 3 whoever reads the table
// must be ready to find no exact entry.
const CatalogueVariant V337[] = {
    {"menu_native_ad_640_960.raw", 2, 12, 640, 960, 0, 0},
    {"menu_native_ad_768_1024.raw", 3, 12, 768, 1024, 0, 0},
    {"menu_native_ad_1536_2048.raw", 5, 12, 1536, 2048, 0, 0},
};
const CatalogueVariant V338[] = {
    {"menu_button_round_640_960.raw", 2, 17, 0, 0, 0, 0},
    {"menu_button_round_1536_2048.raw", 5, 17, 0, 0, 0, 0},
};
// Button art is spread over rows 338, 339, 340 and 351, with 17, 4, 18 and 12 rectangles. A quad
// number means something only with its row: quad 10 is in range in three of them but not in this
// one.
const CatalogueVariant V339[] = {
    {"menu_button_big_640_960.raw", 2, 4, 0, 0, 0, 0},
    {"menu_button_big_1536_2048.raw", 5, 4, 0, 0, 0, 0},
};
const CatalogueVariant V340[] = {
    {"menu_button_small_640_960.raw", 2, 18, 0, 0, 0, 0},
    {"menu_button_small_1536_2048.raw", 5, 18, 0, 0, 0, 0},
};
const CatalogueVariant V341[] = {
    {"menu_promo_640_960.raw", 2, 11, 640, 960, 0, 0},
    {"menu_promo_768_1024.raw", 3, 11, 768, 1024, 0, 0},
    {"menu_promo_1536_2048.raw", 5, 11, 1536, 2048, 0, 0},
};
// A single rectangle in RGB565, so the banner is solid. Row 341 beside it, with 11 rectangles and
// the same frames, is in RGBA8888 and keeps its alpha; art can't be moved from there into this
// file without losing transparency.
const CatalogueVariant V342[] = {
    {"menu_promo_banner_640_960.raw", 2, 1, 640, 960, 0, 0},
    {"menu_promo_banner_768_1024.raw", 3, 1, 768, 1024, 0, 0},
    {"menu_promo_banner_1536_2048.raw", 5, 1, 1536, 2048, 0, 0},
};
const CatalogueVariant V343[] = {
    {"menu_popup_640_960.png", 2, 15, 640, 960, 0, 0},
    {"menu_popup_1536_2048.png", 5, 15, 1280, 1920, 0, 0},
};
// The daily gift takes quads 21 and 25 from here. Counted from 0, quad 25 is the last of the 26,
// so the atlas can be neither shortened nor put in another order without changing the gift's
// icons. The row is named SET_IMG_MENU_SHOP, so the file name alone does not show that it is in
// use.
const CatalogueVariant V344[] = {
    {"reserved_344_640_960.raw", 2, 26, 0, 0, 0, 0},
    {"reserved_344_1536_2048.raw", 5, 26, 0, 0, 0, 0},
};
const CatalogueVariant V345[] = {
    {"menu_popup_achiev_640_960.png", 2, 50, 0, 0, 0, 0},
    {"menu_popup_achiev_1536_2048.png", 5, 50, 0, 0, 0, 0},
};
const CatalogueVariant V346[] = {
    {"menu_processing_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"menu_processing_1536_2048.raw", 5, 2, 0, 0, 0, 0},
};
const CatalogueVariant V347[] = {
    {"menu_loading_640_960.raw", 2, 33, 0, 0, 0, 0},
    {"menu_loading_1536_2048.raw", 5, 33, 0, 0, 0, 0},
};
const CatalogueVariant V348[] = {
    {"hud_sp_640_960.raw", 2, 13, 0, 0, 0, 0},
    {"hud_sp_1536_2048.raw", 5, 13, 0, 0, 0, 0},
};
// One rectangle is the least a picture file has here, because 0 stands for files without an atlas.
// The picture placeholders 349 and 352 are at that minimum; the element placeholders 33, 357 and
// 361 have 0, like other elements.
const CatalogueVariant V349[] = {
    {"reserved_349_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"reserved_349_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
const CatalogueVariant V350[] = {
    {"hint_popup_640_960.raw", 2, 2, 0, 0, 0, 0},
    {"hint_popup_1536_2048.raw", 5, 2, 0, 0, 0, 0},
};
const CatalogueVariant V351[] = {
    {"menu_buttons_640_960.raw", 2, 12, 0, 0, 0, 0},
    {"menu_buttons_1536_2048.raw", 5, 12, 0, 0, 0, 0},
};
const CatalogueVariant V352[] = {
    {"reserved_352_640_960.raw", 2, 1, 0, 0, 0, 0},
    {"reserved_352_1536_2048.raw", 5, 1, 0, 0, 0, 0},
};
// The 232 rectangles are the 94 + 72 + 66 characters of LETTERS. A glyph's quad number is its
// place counted in characters and not in bytes, since those beyond ASCII take more than one byte
// in UTF-8: "A" is quad 32, the first Cyrillic letter quad 166. "É" is at 105 and again at 130.
// Both places need a rectangle, and dropping the second would shift the glyphs after it.
const CatalogueVariant V353[] = {
    {"font_big_640_960.raw", 2, 232, 0, 0, 0, 0},
    {"font_big_1536_2048.raw", 5, 232, 0, 0, 0, 0},
};
// The characters and quad numbers are those of the big font; only the measures differ. Row 353 has
// a char offset of -2, a line offset of -36 and a space 22 wide, row 354 has 0, -54 and 18. A
// change to LETTERS touches both fonts, so all four files and their atlases must follow it.
const CatalogueVariant V354[] = {
    {"font_small_640_960.raw", 2, 232, 0, 0, 0, 0},
    {"font_small_1536_2048.raw", 5, 232, 0, 0, 0, 0},
};
const CatalogueVariant V355[] = {
    {"daily_reward_640_960.raw", 2, 36, 0, 0, 0, 0},
    {"daily_reward_1536_2048.raw", 5, 36, 0, 0, 0, 0},
};
const CatalogueVariant V356[] = {{"ftp_player_bgr.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V357[] = {{"reserved_357.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V358[] = {{"button_round.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V359[] = {{"tap_01.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V360[] = {{"tap_02.caf", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V361[] = {{"reserved_361.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V362[] = {{"level_icon_tap.caf", 0, 0, 0, 0, 0, 0}};
// The strings are an .xml file, yet the row leaves isXml false: that flag is about element files,
// and RES_TYPE_STRINGS is what marks this one. There is one file for all resolutions, and the code
// reaches it as RES_ID_STRINGS.
const CatalogueVariant V363[] = {{"strings.xml", 0, 0, 0, 0, 0, 0}};
const CatalogueVariant V364[] = {{"menu_loading.pb", 2, 0, 0, 0, 0, 0}};
// The file says daily_gift, the row SET_FL_DAILY_REWARD. The atlas daily_reward is row 355 and
// further icons come from row 344, so work on the gift can touch three rows that share no stem.
const CatalogueVariant V365[] = {{"daily_gift.pb", 2, 0, 0, 0, 0, 0}};
const CatalogueVariant V366[] = {{"daily_reward_get.caf", 0, 0, 0, 0, 0, 0}};
// The variants stay in the unnamed namespace and the table reaches them by address. CATALOGUE has
// to stay outside it: the header declares it extern, and that gives the const array external
// linkage. The helpers are constexpr and store only addresses of static arrays and plain numbers,
// so the table is filled before constructors of global objects run, and these may read it.
const CatalogueVariant V367[] = {{"daily_reward_lost.caf", 0, 0, 0, 0, 0, 0}};

} // namespace

// image(name, variants, pixel format, kind, resolution scale, offsets)
// font(name, variants, characters, char offset, line offset, space width)
const CatalogueRow CATALOGUE[RES_COUNT] = {
    image("SET_IMG_STARTUP_FLASK", V0, RGBA8888, IMAGE_KIND_RAW, true, false), // 0
    image("SET_IMG_STARTUP_FLASK_EMPTY", V1, RGBA8888, IMAGE_KIND_RAW, true, false), // 1
    image("SET_IMG_STARTUP_FLASK_ASSETS", V2, RGBA8888, IMAGE_KIND_RAW, true, true), // 2
    single("SET_SND_STARTUP_BUBBLES", RES_TYPE_SOUND, V3), // 3
    element("SET_FL_STARTUP_FLASK", V4), // 4
    image("SET_IMG_MENU_AGEPOPUP", V5, RGBA8888, IMAGE_KIND_RAW, true, true), // 5
    image("SET_IMG_MENU_AGEPOPUP_BGR", V6, RGBA8888, IMAGE_KIND_RAW, true, true), // 6
    image("SET_IMG_MENU_MAIN", V7, RGBA8888, IMAGE_KIND_RAW, true, true), // 7
    image("SET_IMG_MENU_SETTINGS", V8, RGBA8888, IMAGE_KIND_RAW, true, true), // 8
    image("SET_IMG_MENU_MAIN_BGR", V9, RGB565, IMAGE_KIND_RAW, true, true), // 9
    image("SET_IMG_MENU_SETTINGS_BGR", V10, RGB565, IMAGE_KIND_RAW, true, true), // 10
    image("SET_IMG_PACK_SELECTION", V11, RGBA8888, IMAGE_KIND_RAW, true, true), // 11
    image("SET_IMG_MENU_MORE_GAMES", V12, RGBA8888, IMAGE_KIND_RAW, true, true), // 12
    image("SET_IMG_PACK_SELECTION_BGRS", V13, RGB565, IMAGE_KIND_RAW, true, true), // 13
    image("SET_IMG_MENU_SNOWFLAKE_HUNT", V14, RGBA8888, IMAGE_KIND_JPEG_WITH_ALPHA, true, true), // 14
    image("SET_IMG_MENU_HALLOWEEN_HUNT", V15, RGBA8888, IMAGE_KIND_JPEG_WITH_ALPHA, true, true), // 15
    image("SET_IMG_PACK_SELECTION_ICONS", V16, RGBA8888, IMAGE_KIND_JPEG_WITH_ALPHA, true, true), // 16
    image("SET_IMG_PACK_SELECTION_ICONS_1", V17, RGBA8888, IMAGE_KIND_JPEG_WITH_ALPHA, true, true), // 17
    image("SET_IMG_PACK_SELECTION_ICONS_2", V18, RGBA8888, IMAGE_KIND_JPEG_WITH_ALPHA, true, true), // 18
    image("SET_IMG_MENU_LEVELS", V19, RGBA8888, IMAGE_KIND_RAW, true, true), // 19
    image("SET_IMG_MENU_LOGO", V20, RGBA8888, IMAGE_KIND_RAW, true, true), // 20
    image("SET_IMG_MENU_MAIN_ANI", V21, RGBA8888, IMAGE_KIND_RAW, true, true), // 21
    image("SET_IMG_MENU_PLAYER", V22, RGBA8888, IMAGE_KIND_PNG, true, true), // 22
    image("SET_IMG_FUTURE_PACK_ELEMENT", V23, RGBA8888, IMAGE_KIND_RAW, true, true), // 23
    element("SET_FX_PACK_IDLE_ANI", V24), // 24
    element("SET_FX_PACK_SELECTION_UNLOCK_ANI", V25), // 25
    element("SET_FX_PACK_SELECTION_OBJ_ANI", V26), // 26
    element("SET_FX_MENU_LOGO_ANI", V27), // 27
    element("SET_FX_MENU_LEVELS", V28), // 28
    single("SET_SND_MUSIC_MENU", RES_TYPE_MUSIC, V29), // 29
    element("SET_FX_FUTURE_PACK_BANNER", V30), // 30
    element("SET_FX_FUTURE_PACK", V31), // 31
    element("SET_FX_PARADOX_PACK", V32), // 32
    element("SET_ELT_RESERVED_33", V33), // 33
    image("SET_IMG_FX_RESTART", V34, RGBA8888, IMAGE_KIND_RAW, true, true), // 34
    image("SET_IMG_OBJ_HOOK_01", V35, RGBA8888, IMAGE_KIND_RAW, true, true), // 35
    image("SET_IMG_OBJ_HOOK_02", V36, RGBA8888, IMAGE_KIND_RAW, true, true), // 36
    image("SET_IMG_OBJ_HOOK_AUTO", V37, RGBA8888, IMAGE_KIND_RAW, true, true), // 37
    image("SET_IMG_OBJ_SUPPORT_SHADOW", V38, RGBA8888, IMAGE_KIND_RAW, true, true), // 38
    image("SET_IMG_HUD", V39, RGBA8888, IMAGE_KIND_RAW, true, true), // 39
    image("SET_IMG_RESULT_SCREEN", V40, RGBA8888, IMAGE_KIND_JPEG_WITH_ALPHA, true, true), // 40
    image("SET_IMG_STAR_IDLE", V41, RGBA8888, IMAGE_KIND_RAW, true, true), // 41
    image("SET_IMG_OBJ_CANDY_01", V42, RGBA8888, IMAGE_KIND_RAW, true, true), // 42
    image("SET_IMG_OBJ_LASSO", V43, RGBA8888, IMAGE_KIND_RAW, true, true), // 43
    image("SET_IMG_OBJ_STAR_DISAPPEAR", V44, RGBA8888, IMAGE_KIND_PNG, true, true), // 44
    image("SET_IMG_OBJ_POLLEN", V45, RGBA8888, IMAGE_KIND_RAW, true, true), // 45
    image("SET_IMG_OBJ_BLUE_STAR", V46, RGBA8888, IMAGE_KIND_RAW, true, true), // 46
    image("SET_IMG_OBJ_SNOWFLAKE", V47, RGBA8888, IMAGE_KIND_RAW, true, true), // 47
    image("SET_IMG_OBJ_WUMPET_MASK", V48, RGBA8888, IMAGE_KIND_RAW, true, true), // 48
    image("SET_IMG_SUPER_POWERS", V49, RGBA8888, IMAGE_KIND_RAW, true, true), // 49
    image("SET_IMG_WUMPET_ORIGINAL_PARTS", V50, RGBA4444, IMAGE_KIND_RAW, true, true), // 50
    image("SET_IMG_WUMPET_HAT_PARTS", V51, RGBA8888, IMAGE_KIND_RAW, true, true), // 51
    image("SET_IMG_WUMPET_HALLOWEEN_HAT_PARTS", V52, RGBA8888, IMAGE_KIND_RAW, true, true), // 52
    image("SET_IMG_FX_FLASH", V53, RGBA8888, IMAGE_KIND_RAW, true, true), // 53
    image("SET_IMG_FX_SPIRAL", V54, RGBA8888, IMAGE_KIND_RAW, true, true), // 54
    image("SET_IMG_TUTORIAL_SIGNS", V55, RGBA8888, IMAGE_KIND_RAW, true, true), // 55
    image("SET_IMG_CROSS_PROMO", V56, RGBA8888, IMAGE_KIND_PNG, true, true), // 56
    image("SET_IMG_FX_SLEEP_ANI", V57, RGBA8888, IMAGE_KIND_RAW, true, true), // 57
    image("SET_IMG_FX_SNOWFLAKE", V58, RGBA8888, IMAGE_KIND_RAW, true, true), // 58
    image("SET_IMG_FX_HALLOWEEN_PUMPKIN", V59, RGBA8888, IMAGE_KIND_RAW, true, true), // 59
    font("SET_FNT_NUMBERS_BIG", V60, DIGITS, 0, 2, 10), // 60
    image("SET_IMG_GAME_GRADIENTS", V61, RGBA8888, IMAGE_KIND_RAW, true, true), // 61
    image("SET_IMG_FIREFLY", V62, RGBA8888, IMAGE_KIND_RAW, true, true), // 62
    image("SET_IMG_SHINE_HALLOWEEN_PUMPKIN", V63, RGBA8888, IMAGE_KIND_RAW, true, true), // 63
    element("SET_FL_FIREFLY", V64), // 64
    element("SET_FX_WUMPET_ORIGINAL", V65), // 65
    element("SET_FX_WUMPET_HAT", V66), // 66
    element("SET_FX_WUMPET_HALLOWEEN_HAT", V67), // 67
    element("SET_FX_CANDY_DOOR_TRIGGER", V68), // 68
    element("SET_FX_HUD_STAR", V69), // 69
    element("SET_FX_FLASH", V70), // 70
    element("SET_FX_SPIRAL", V71), // 71
    element("SET_FX_SP_AURA", V72), // 72
    element("SET_FX_GLASSES_APPEAR", V73), // 73
    element("SET_FX_RESULT_SCREEN", V74), // 74
    element("SET_FX_RESULT_SCREEN_UNLOCKED", V75), // 75
    element("SET_FX_RESULT_SCREEN_HINT_STARS", V76), // 76
    element("SET_FX_RESULT_SCREEN_HINT_WING", V77), // 77
    element("SET_FX_SLEEP", V78), // 78
    element("SET_FX_RESTART", V79), // 79
    element("SET_FX_SNOWFLAKE", V80), // 80
    element("SET_FX_HALLOWEEN_PUMPKIN", V81), // 81
    element("SET_FX_SHINE_SNOWFLAKE", V82), // 82
    element("SET_FX_SHINE_HALLOWEEN_PUMPKIN", V83), // 83
    single("SET_SND_MUSIC_GAME", RES_TYPE_MUSIC, V84), // 84
    single("SET_SND_MONSTER_EXCITED", RES_TYPE_SOUND, V85), // 85
    single("SET_SND_MONSTER_CHEWING", RES_TYPE_SOUND, V86), // 86
    single("SET_SND_MONSTER_CLOSE", RES_TYPE_SOUND, V87), // 87
    single("SET_SND_MONSTER_OPEN", RES_TYPE_SOUND, V88), // 88
    single("SET_SND_MONSTER_SAD", RES_TYPE_SOUND, V89), // 89
    single("SET_SND_MONSTER_SLEEP01", RES_TYPE_SOUND, V90), // 90
    single("SET_SND_MONSTER_SLEEP02", RES_TYPE_SOUND, V91), // 91
    single("SET_SND_MONSTER_SLEEP03", RES_TYPE_SOUND, V92), // 92
    single("SET_SND_MONSTER_GREETING", RES_TYPE_SOUND, V93), // 93
    single("SET_SND_MONSTER_SPIRAL_IN", RES_TYPE_SOUND, V94), // 94
    single("SET_SND_MONSTER_SPIRAL_OUT", RES_TYPE_SOUND, V95), // 95
    single("SET_SND_ROPE_BLEAK1", RES_TYPE_SOUND, V96), // 96
    single("SET_SND_ROPE_BLEAK2", RES_TYPE_SOUND, V97), // 97
    single("SET_SND_ROPE_BLEAK3", RES_TYPE_SOUND, V98), // 98
    single("SET_SND_ROPE_BLEAK4", RES_TYPE_SOUND, V99), // 99
    single("SET_SND_ROPE_GET", RES_TYPE_SOUND, V100), // 100
    single("SET_SND_SP_CLOVERLEAF", RES_TYPE_SOUND, V101), // 101
    single("SET_SND_SP_FIELD_BOUNCE", RES_TYPE_SOUND, V102), // 102
    single("SET_SND_SP_FIELD", RES_TYPE_SOUND, V103), // 103
    single("SET_SND_SP_TELEKINESIS", RES_TYPE_SOUND, V104), // 104
    single("SET_SND_STAR1", RES_TYPE_SOUND, V105), // 105
    single("SET_SND_STAR2", RES_TYPE_SOUND, V106), // 106
    single("SET_SND_STAR3", RES_TYPE_SOUND, V107), // 107
    single("SET_SND_CANDY_BREAK", RES_TYPE_SOUND, V108), // 108
    single("SET_SND_RESULT_SCREEN_STAR_1", RES_TYPE_SOUND, V109), // 109
    single("SET_SND_RESULT_SCREEN_STAR_2", RES_TYPE_SOUND, V110), // 110
    single("SET_SND_RESULT_SCREEN_STAR_3", RES_TYPE_SOUND, V111), // 111
    single("SET_SND_RESULT_SCREEN_STAR_4", RES_TYPE_SOUND, V112), // 112
    single("SET_SND_RESULT_SCREEN_SHOW", RES_TYPE_SOUND, V113), // 113
    single("SET_SND_SUPERPOWERS_HINT", RES_TYPE_SOUND, V114), // 114
    image("SET_IMG_EXP_CHAIN", V115, RGBA8888, IMAGE_KIND_RAW, true, true), // 115
    image("SET_IMG_EXP_CHAIN_2", V116, RGBA8888, IMAGE_KIND_RAW, true, true), // 116
    image("SET_IMG_CUT_CHAIN", V117, RGBA8888, IMAGE_KIND_RAW, true, true), // 117
    image("SET_IMG_OBJ_HOOK_03", V118, RGBA8888, IMAGE_KIND_RAW, true, true), // 118
    image("SET_IMG_OBJ_HOOK_AUTO_2", V119, RGBA8888, IMAGE_KIND_RAW, true, true), // 119
    image("SET_IMG_WATER_TILE", V120, RGBA8888, IMAGE_KIND_RAW, true, true), // 120
    image("SET_IMG_OBJ_BUBBLE_ATTACHED", V121, RGBA8888, IMAGE_KIND_RAW, true, true), // 121
    image("SET_IMG_OBJ_BUBBLE_POP", V122, RGBA8888, IMAGE_KIND_RAW, true, true), // 122
    image("SET_IMG_OBJ_BUBBLE_FLIGHT", V123, RGBA8888, IMAGE_KIND_RAW, true, true), // 123
    image("SET_IMG_OBJ_PUMP", V124, RGBA8888, IMAGE_KIND_RAW, true, true), // 124
    image("SET_IMG_OBJ_BOMB", V125, RGBA8888, IMAGE_KIND_RAW, true, true), // 125
    image("SET_IMG_OBJ_SPIKES_01", V126, RGBA8888, IMAGE_KIND_RAW, true, true), // 126
    image("SET_IMG_OBJ_SPIKES_02", V127, RGBA8888, IMAGE_KIND_RAW, true, true), // 127
    image("SET_IMG_OBJ_SPIKES_03", V128, RGBA8888, IMAGE_KIND_RAW, true, true), // 128
    image("SET_IMG_OBJ_SPIKES_04", V129, RGBA8888, IMAGE_KIND_RAW, true, true), // 129
    image("SET_IMG_OBJ_BOUNCER_01", V130, RGBA8888, IMAGE_KIND_RAW, true, true), // 130
    image("SET_IMG_OBJ_BOUNCER_02", V131, RGBA8888, IMAGE_KIND_RAW, true, true), // 131
    image("SET_IMG_OBJ_FAN", V132, RGBA8888, IMAGE_KIND_RAW, true, true), // 132
    image("SET_IMG_OBJ_PORTAL", V133, RGBA8888, IMAGE_KIND_RAW, true, true), // 133
    image("SET_IMG_OBJ_SHIELD_TRIGGER", V134, RGBA8888, IMAGE_KIND_RAW, true, true), // 134
    image("SET_IMG_OBJ_PAUSE_SWITCHER", V135, RGBA8888, IMAGE_KIND_RAW, true, true), // 135
    image("SET_IMG_OBJ_CLOCK", V136, RGBA8888, IMAGE_KIND_RAW, true, true), // 136
    image("SET_IMG_BOMB_EXPLOSION", V137, RGBA8888, IMAGE_KIND_RAW, true, true), // 137
    image("SET_IMG_OBJ_ROCKET", V138, RGBA8888, IMAGE_KIND_RAW, true, true), // 138
    image("SET_IMG_OBJ_SNAIL", V139, RGBA8888, IMAGE_KIND_RAW, true, true), // 139
    image("SET_IMG_PAUSE_SWITCHER_WAVE", V140, RGBA8888, IMAGE_KIND_RAW, true, true), // 140
    image("SET_IMG_OBJ_AXE", V141, RGBA8888, IMAGE_KIND_RAW, true, true), // 141
    image("SET_IMG_OBJ_HOOK_MOVABLE", V142, RGBA8888, IMAGE_KIND_RAW, true, true), // 142
    image("SET_IMG_OBJ_DISCOBALL", V143, RGBA8888, IMAGE_KIND_RAW, true, true), // 143
    image("SET_IMG_OBJ_MAGNET_SWITCHER", V144, RGBA8888, IMAGE_KIND_RAW, true, true), // 144
    element("SET_FX_MAGNET_EFFECT", V145), // 145
    element("SET_FX_CUT_CHAIN", V146), // 146
    element("SET_FX_PAUSE_SWITCHER_WAVE", V147), // 147
    element("SET_FX_PORTAL_GLOW", V148), // 148
    element("SET_FX_PORTAL_SPIRAL", V149), // 149
    element("SET_FX_BOMB_EXPLOSION", V150), // 150
    element("SET_FX_PAUSE_SWITCHER_ANI", V151), // 151
    element("SET_FX_SHIELD_TRIGGER_ANI", V152), // 152
    single("SET_SND_CHAIN_CUT", RES_TYPE_SOUND, V153), // 153
    single("SET_SND_WATER_SPLASH", RES_TYPE_SOUND, V154), // 154
    single("SET_SND_BOMB_EXPLOSION", RES_TYPE_SOUND, V155), // 155
    single("SET_SND_SYNCHRO_IDLE", RES_TYPE_SOUND, V156), // 156
    single("SET_SND_SYNCHRO_END", RES_TYPE_SOUND, V157), // 157
    single("SET_SND_CLOCK_ARROW", RES_TYPE_SOUND, V158), // 158
    single("SET_SND_BOUNCER", RES_TYPE_SOUND, V159), // 159
    single("SET_SND_BUBBLE", RES_TYPE_SOUND, V160), // 160
    single("SET_SND_BUBBLE_BREAK", RES_TYPE_SOUND, V161), // 161
    single("SET_SND_PUMP1", RES_TYPE_SOUND, V162), // 162
    single("SET_SND_PUMP2", RES_TYPE_SOUND, V163), // 163
    single("SET_SND_PUMP3", RES_TYPE_SOUND, V164), // 164
    single("SET_SND_PUMP4", RES_TYPE_SOUND, V165), // 165
    single("SET_SND_TELEPORT", RES_TYPE_SOUND, V166), // 166
    single("SET_SND_PAUSE_UP", RES_TYPE_SOUND, V167), // 167
    single("SET_SND_PAUSE_DOWN", RES_TYPE_SOUND, V168), // 168
    single("SET_SND_ROCKET_START", RES_TYPE_SOUND, V169), // 169
    single("SET_SND_ROCKET_FLY", RES_TYPE_SOUND, V170), // 170
    single("SET_SND_ROCKET_IN_WATER", RES_TYPE_SOUND, V171), // 171
    single("SET_SND_SHIELD_TRIGGER", RES_TYPE_SOUND, V172), // 172
    single("SET_SND_SHIELD_TRIGGER_SUPPORT", RES_TYPE_SOUND, V173), // 173
    single("SET_SND_SNAIL_IN", RES_TYPE_SOUND, V174), // 174
    single("SET_SND_SNAIL_OUT", RES_TYPE_SOUND, V175), // 175
    single("SET_SND_DISCO_LOOP", RES_TYPE_SOUND, V176), // 176
    single("SET_SND_LASER_ON", RES_TYPE_SOUND, V177), // 177
    single("SET_SND_LASER_OFF", RES_TYPE_SOUND, V178), // 178
    single("SET_SND_SNOW", RES_TYPE_SOUND, V179), // 179
    single("SET_SND_FAN1", RES_TYPE_SOUND, V180), // 180
    single("SET_SND_FAN2", RES_TYPE_SOUND, V181), // 181
    single("SET_SND_FAN3", RES_TYPE_SOUND, V182), // 182
    image("SET_IMG_BGR01", V183, RGB565, IMAGE_KIND_RAW, false, true), // 183
    image("SET_IMG_SUPPORT_01", V184, RGBA8888, IMAGE_KIND_RAW, true, true), // 184
    element("SET_FX_WUMPET_VIKING", V185), // 185
    single("SET_SND_MONSTER_VIKING_CHEWING", RES_TYPE_SOUND, V186), // 186
    single("SET_SND_MONSTER_VIKING_EXCITED", RES_TYPE_SOUND, V187), // 187
    single("SET_SND_MONSTER_VIKING_MOUTH_OPEN", RES_TYPE_SOUND, V188), // 188
    single("SET_SND_MONSTER_VIKING_MOUTH_CLOSE", RES_TYPE_SOUND, V189), // 189
    single("SET_SND_MONSTER_VIKING_FAIL", RES_TYPE_SOUND, V190), // 190
    single("SET_SND_MONSTER_VIKING_SLEEP01", RES_TYPE_SOUND, V191), // 191
    single("SET_SND_MONSTER_VIKING_SLEEP02", RES_TYPE_SOUND, V192), // 192
    single("SET_SND_MONSTER_VIKING_SLEEP03", RES_TYPE_SOUND, V193), // 193
    single("SET_SND_MONSTER_VIKING_GREETING", RES_TYPE_SOUND, V194), // 194
    image("SET_IMG_BGR02", V195, RGB565, IMAGE_KIND_JPEG, false, true), // 195
    image("SET_IMG_SUPPORT_02", V196, RGBA8888, IMAGE_KIND_RAW, true, true), // 196
    element("SET_FX_WUMPET_ARTIST", V197), // 197
    single("SET_SND_MONSTER_ARTIST_CHEWING", RES_TYPE_SOUND, V198), // 198
    single("SET_SND_MONSTER_ARTIST_EXCITED", RES_TYPE_SOUND, V199), // 199
    single("SET_SND_MONSTER_ARTIST_MOUTH_OPEN", RES_TYPE_SOUND, V200), // 200
    single("SET_SND_MONSTER_ARTIST_MOUTH_CLOSE", RES_TYPE_SOUND, V201), // 201
    single("SET_SND_MONSTER_ARTIST_FAIL", RES_TYPE_SOUND, V202), // 202
    single("SET_SND_MONSTER_ARTIST_SLEEP01", RES_TYPE_SOUND, V203), // 203
    single("SET_SND_MONSTER_ARTIST_SLEEP02", RES_TYPE_SOUND, V204), // 204
    single("SET_SND_MONSTER_ARTIST_SLEEP03", RES_TYPE_SOUND, V205), // 205
    single("SET_SND_MONSTER_ARTIST_GREETING", RES_TYPE_SOUND, V206), // 206
    image("SET_IMG_BGR03", V207, RGB565, IMAGE_KIND_JPEG, false, true), // 207
    image("SET_IMG_SUPPORT_03", V208, RGBA8888, IMAGE_KIND_RAW, true, true), // 208
    image("SET_IMG_FX_BUBBLES", V209, RGBA8888, IMAGE_KIND_RAW, true, true), // 209
    element("SET_FX_WUMPET_PIRATE", V210), // 210
    element("SET_FX_PIRATE_BUBBLES", V211), // 211
    single("SET_SND_MONSTER_PIRATE_CHEWING", RES_TYPE_SOUND, V212), // 212
    single("SET_SND_MONSTER_PIRATE_EXCITED", RES_TYPE_SOUND, V213), // 213
    single("SET_SND_MONSTER_PIRATE_MOUTH_OPEN", RES_TYPE_SOUND, V214), // 214
    single("SET_SND_MONSTER_PIRATE_MOUTH_CLOSE", RES_TYPE_SOUND, V215), // 215
    single("SET_SND_MONSTER_PIRATE_FAIL", RES_TYPE_SOUND, V216), // 216
    single("SET_SND_MONSTER_PIRATE_SLEEP01", RES_TYPE_SOUND, V217), // 217
    single("SET_SND_MONSTER_PIRATE_SLEEP02", RES_TYPE_SOUND, V218), // 218
    single("SET_SND_MONSTER_PIRATE_SLEEP03", RES_TYPE_SOUND, V219), // 219
    single("SET_SND_MONSTER_PIRATE_GREETING", RES_TYPE_SOUND, V220), // 220
    image("SET_IMG_BGR04", V221, RGB565, IMAGE_KIND_JPEG, false, true), // 221
    image("SET_IMG_SUPPORT_04", V222, RGBA8888, IMAGE_KIND_RAW, true, true), // 222
    element("SET_FX_WUMPET_PHARAON", V223), // 223
    single("SET_SND_MONSTER_PHARAOH_CHEWING", RES_TYPE_SOUND, V224), // 224
    single("SET_SND_MONSTER_PHARAOH_EXCITED", RES_TYPE_SOUND, V225), // 225
    single("SET_SND_MONSTER_PHARAOH_MOUTH_OPEN", RES_TYPE_SOUND, V226), // 226
    single("SET_SND_MONSTER_PHARAOH_MOUTH_CLOSE", RES_TYPE_SOUND, V227), // 227
    single("SET_SND_MONSTER_PHARAOH_FAIL", RES_TYPE_SOUND, V228), // 228
    single("SET_SND_MONSTER_PHARAOH_SLEEP01", RES_TYPE_SOUND, V229), // 229
    single("SET_SND_MONSTER_PHARAOH_SLEEP02", RES_TYPE_SOUND, V230), // 230
    single("SET_SND_MONSTER_PHARAOH_SLEEP03", RES_TYPE_SOUND, V231), // 231
    single("SET_SND_MONSTER_PHARAOH_GREETING", RES_TYPE_SOUND, V232), // 232
    image("SET_IMG_BGR05", V233, RGB565, IMAGE_KIND_JPEG, false, true), // 233
    image("SET_IMG_SUPPORT_05", V234, RGBA8888, IMAGE_KIND_RAW, true, true), // 234
    element("SET_FX_SUPPORT_05_ANI", V235), // 235
    element("SET_FX_WUMPET_CAESAR", V236), // 236
    single("SET_SND_MONSTER_CAESAR_CHEWING", RES_TYPE_SOUND, V237), // 237
    single("SET_SND_MONSTER_CAESAR_EXCITED", RES_TYPE_SOUND, V238), // 238
    single("SET_SND_MONSTER_CAESAR_MOUTH_OPEN", RES_TYPE_SOUND, V239), // 239
    single("SET_SND_MONSTER_CAESAR_MOUTH_CLOSE", RES_TYPE_SOUND, V240), // 240
    single("SET_SND_MONSTER_CAESAR_FAIL", RES_TYPE_SOUND, V241), // 241
    single("SET_SND_MONSTER_CAESAR_SLEEP01", RES_TYPE_SOUND, V242), // 242
    single("SET_SND_MONSTER_CAESAR_SLEEP02", RES_TYPE_SOUND, V243), // 243
    single("SET_SND_MONSTER_CAESAR_SLEEP03", RES_TYPE_SOUND, V244), // 244
    single("SET_SND_MONSTER_CAESAR_GREETING", RES_TYPE_SOUND, V245), // 245
    image("SET_IMG_BGR06", V246, RGB565, IMAGE_KIND_JPEG, false, true), // 246
    image("SET_IMG_SUPPORT_06", V247, RGBA8888, IMAGE_KIND_RAW, true, true), // 247
    image("SET_IMG_WUMPET_PREHISTORIC", V248, RGBA4444, IMAGE_KIND_RAW, true, true), // 248
    element("SET_FX_WUMPET_PREHISTORIC", V249), // 249
    single("SET_SND_MONSTER_PREHISTORIC_CHEWING", RES_TYPE_SOUND, V250), // 250
    single("SET_SND_MONSTER_PREHISTORIC_EXCITED", RES_TYPE_SOUND, V251), // 251
    single("SET_SND_MONSTER_PREHISTORIC_MOUTH_OPEN", RES_TYPE_SOUND, V252), // 252
    single("SET_SND_MONSTER_PREHISTORIC_MOUTH_CLOSE", RES_TYPE_SOUND, V253), // 253
    single("SET_SND_MONSTER_PREHISTORIC_FAIL", RES_TYPE_SOUND, V254), // 254
    single("SET_SND_MONSTER_PREHISTORIC_SLEEP01", RES_TYPE_SOUND, V255), // 255
    single("SET_SND_MONSTER_PREHISTORIC_SLEEP02", RES_TYPE_SOUND, V256), // 256
    single("SET_SND_MONSTER_PREHISTORIC_SLEEP03", RES_TYPE_SOUND, V257), // 257
    single("SET_SND_MONSTER_PREHISTORIC_GREETING", RES_TYPE_SOUND, V258), // 258
    image("SET_IMG_BGR07", V259, RGB565, IMAGE_KIND_JPEG, false, true), // 259
    image("SET_IMG_SUPPORT_07", V260, RGBA8888, IMAGE_KIND_RAW, true, true), // 260
    element("SET_FX_WUMPET_DISCO", V261), // 261
    single("SET_SND_MONSTER_DISCO_CHEWING", RES_TYPE_SOUND, V262), // 262
    single("SET_SND_MONSTER_DISCO_EXCITED", RES_TYPE_SOUND, V263), // 263
    single("SET_SND_MONSTER_DISCO_MOUTH_OPEN", RES_TYPE_SOUND, V264), // 264
    single("SET_SND_MONSTER_DISCO_MOUTH_CLOSE", RES_TYPE_SOUND, V265), // 265
    single("SET_SND_MONSTER_DISCO_FAIL", RES_TYPE_SOUND, V266), // 266
    single("SET_SND_MONSTER_DISCO_SLEEP01", RES_TYPE_SOUND, V267), // 267
    single("SET_SND_MONSTER_DISCO_SLEEP02", RES_TYPE_SOUND, V268), // 268
    single("SET_SND_MONSTER_DISCO_SLEEP03", RES_TYPE_SOUND, V269), // 269
    single("SET_SND_MONSTER_DISCO_GREETING", RES_TYPE_SOUND, V270), // 270
    image("SET_IMG_BGR08", V271, RGB565, IMAGE_KIND_JPEG, false, true), // 271
    image("SET_IMG_SUPPORT_08", V272, RGBA8888, IMAGE_KIND_RAW, true, true), // 272
    element("SET_FX_WUMPET_SHERIF", V273), // 273
    single("SET_SND_MONSTER_WESTERN_CHEWING", RES_TYPE_SOUND, V274), // 274
    single("SET_SND_MONSTER_WESTERN_EXCITED", RES_TYPE_SOUND, V275), // 275
    single("SET_SND_MONSTER_WESTERN_MOUTH_OPEN", RES_TYPE_SOUND, V276), // 276
    single("SET_SND_MONSTER_WESTERN_MOUTH_CLOSE", RES_TYPE_SOUND, V277), // 277
    single("SET_SND_MONSTER_WESTERN_FAIL", RES_TYPE_SOUND, V278), // 278
    single("SET_SND_MONSTER_WESTERN_SLEEP01", RES_TYPE_SOUND, V279), // 279
    single("SET_SND_MONSTER_WESTERN_SLEEP02", RES_TYPE_SOUND, V280), // 280
    single("SET_SND_MONSTER_WESTERN_SLEEP03", RES_TYPE_SOUND, V281), // 281
    single("SET_SND_MONSTER_WESTERN_GREETING", RES_TYPE_SOUND, V282), // 282
    single("SET_SND_LASSO", RES_TYPE_SOUND, V283), // 283
    image("SET_IMG_BGR09", V284, RGB565, IMAGE_KIND_JPEG, false, true), // 284
    image("SET_IMG_SUPPORT_09", V285, RGBA8888, IMAGE_KIND_RAW, true, true), // 285
    element("SET_FX_WUMPET_EMPEROR", V286), // 286
    single("SET_SND_MONSTER_CHINA_CHEWING", RES_TYPE_SOUND, V287), // 287
    single("SET_SND_MONSTER_CHINA_EXCITED", RES_TYPE_SOUND, V288), // 288
    single("SET_SND_MONSTER_CHINA_MOUTH_OPEN", RES_TYPE_SOUND, V289), // 289
    single("SET_SND_MONSTER_CHINA_MOUTH_CLOSE", RES_TYPE_SOUND, V290), // 290
    single("SET_SND_MONSTER_CHINA_FAIL", RES_TYPE_SOUND, V291), // 291
    single("SET_SND_MONSTER_CHINA_SLEEP01", RES_TYPE_SOUND, V292), // 292
    single("SET_SND_MONSTER_CHINA_SLEEP02", RES_TYPE_SOUND, V293), // 293
    single("SET_SND_MONSTER_CHINA_SLEEP03", RES_TYPE_SOUND, V294), // 294
    single("SET_SND_MONSTER_CHINA_GREETING", RES_TYPE_SOUND, V295), // 295
    image("SET_IMG_BGR10", V296, RGB565, IMAGE_KIND_JPEG, false, true), // 296
    image("SET_IMG_SUPPORT_10", V297, RGBA8888, IMAGE_KIND_RAW, true, true), // 297
    image("SET_IMG_CANDIES", V298, RGBA8888, IMAGE_KIND_PNG, true, true), // 298
    element("SET_FX_WUMPET_INVENTOR", V299), // 299
    element("SET_FL_CANDY", V300), // 300
    single("SET_SND_MAGNET_ACTIVATED", RES_TYPE_SOUND, V301), // 301
    single("SET_SND_MAGNET_DEACTIVATED", RES_TYPE_SOUND, V302), // 302
    single("SET_SND_MAGNET_IDLE", RES_TYPE_SOUND, V303), // 303
    single("SET_SND_MONSTER_INDUSTRIAL_CHEWING", RES_TYPE_SOUND, V304), // 304
    single("SET_SND_MONSTER_INDUSTRIAL_EXCITED", RES_TYPE_SOUND, V305), // 305
    single("SET_SND_MONSTER_INDUSTRIAL_MOUTH_OPEN", RES_TYPE_SOUND, V306), // 306
    single("SET_SND_MONSTER_INDUSTRIAL_MOUTH_CLOSE", RES_TYPE_SOUND, V307), // 307
    single("SET_SND_MONSTER_INDUSTRIAL_FAIL", RES_TYPE_SOUND, V308), // 308
    single("SET_SND_MONSTER_INDUSTRIAL_SLEEP01", RES_TYPE_SOUND, V309), // 309
    single("SET_SND_MONSTER_INDUSTRIAL_SLEEP02", RES_TYPE_SOUND, V310), // 310
    single("SET_SND_MONSTER_INDUSTRIAL_SLEEP03", RES_TYPE_SOUND, V311), // 311
    single("SET_SND_MONSTER_INDUSTRIAL_GREETING", RES_TYPE_SOUND, V312), // 312
    image("SET_IMG_BGR11", V313, RGB565, IMAGE_KIND_JPEG, false, true), // 313
    image("SET_IMG_SUPPORT_11", V314, RGBA8888, IMAGE_KIND_RAW, true, true), // 314
    image("SET_IMG_SUPPORT_11_FLYING", V315, RGBA8888, IMAGE_KIND_RAW, true, true), // 315
    image("SET_IMG_CANDY_RADIOSIGNAL", V316, RGBA8888, IMAGE_KIND_RAW, true, true), // 316
    element("SET_FX_CANDY_RADIOSIGNAL_YELLOW", V317), // 317
    element("SET_FX_SUPPORT_11_YELLOW", V318), // 318
    element("SET_FX_WUMPET_CYBORG", V319), // 319
    single("SET_SND_MONSTER_FUTURE_CHEWING", RES_TYPE_SOUND, V320), // 320
    single("SET_SND_MONSTER_FUTURE_EXCITED", RES_TYPE_SOUND, V321), // 321
    single("SET_SND_MONSTER_FUTURE_MOUTH_OPEN", RES_TYPE_SOUND, V322), // 322
    single("SET_SND_MONSTER_FUTURE_MOUTH_CLOSE", RES_TYPE_SOUND, V323), // 323
    single("SET_SND_MONSTER_FUTURE_FAIL", RES_TYPE_SOUND, V324), // 324
    single("SET_SND_MONSTER_FUTURE_SLEEP01", RES_TYPE_SOUND, V325), // 325
    single("SET_SND_MONSTER_FUTURE_SLEEP02", RES_TYPE_SOUND, V326), // 326
    single("SET_SND_MONSTER_FUTURE_SLEEP03", RES_TYPE_SOUND, V327), // 327
    single("SET_SND_MONSTER_FUTURE_GREETING", RES_TYPE_SOUND, V328), // 328
    single("SET_SND_UFO_FLY", RES_TYPE_SOUND, V329), // 329
    single("SET_SND_UFO_IDLE", RES_TYPE_SOUND, V330), // 330
    image("SET_IMG_BGR12", V331, RGB565, IMAGE_KIND_JPEG, false, true), // 331
    image("SET_IMG_SUPPORT_12", V332, RGBA8888, IMAGE_KIND_RAW, true, true), // 332
    binary("SET_BIN_INTRO", V333), // 333
    binary("SET_BIN_OUTRO", V334), // 334
    image("SET_IMG_MENU_FTP_PLAYER", V335, RGBA8888, IMAGE_KIND_RAW, true, true), // 335
    image("SET_IMG_PROCESSING", V336, RGBA4444, IMAGE_KIND_RAW, true, true), // 336
    image("SET_IMG_MENU_NATIVE_AD", V337, RGBA8888, IMAGE_KIND_RAW, true, true), // 337
    image("SET_IMG_MENU_BUTTON_ROUND", V338, RGBA8888, IMAGE_KIND_RAW, true, true), // 338
    image("SET_IMG_MENU_BUTTON_BIG", V339, RGBA8888, IMAGE_KIND_RAW, true, true), // 339
    image("SET_IMG_MENU_BUTTON_SMALL", V340, RGBA8888, IMAGE_KIND_RAW, true, true), // 340
    image("SET_IMG_MENU_PROMO", V341, RGBA8888, IMAGE_KIND_RAW, true, true), // 341
    image("SET_IMG_MENU_PROMO_BANNER", V342, RGB565, IMAGE_KIND_RAW, true, true), // 342
    image("SET_IMG_MENU_POPUP", V343, RGBA8888, IMAGE_KIND_PNG, true, true), // 343
    image("SET_IMG_MENU_SHOP", V344, RGBA8888, IMAGE_KIND_RAW, true, true), // 344
    image("SET_IMG_MENU_POPUP_ACHIEV", V345, RGBA8888, IMAGE_KIND_PNG, true, true), // 345
    image("SET_IMG_MENU_PROCESSING", V346, RGBA8888, IMAGE_KIND_RAW, true, true), // 346
    image("SET_IMG_MENU_LOADING", V347, RGBA8888, IMAGE_KIND_RAW, true, true), // 347
    image("SET_IMG_HUD_SP", V348, RGBA8888, IMAGE_KIND_RAW, true, true), // 348
    image("SET_IMG_RESERVED_349", V349, RGBA8888, IMAGE_KIND_RAW, true, true), // 349
    image("SET_IMG_HINT_POPUP", V350, RGBA8888, IMAGE_KIND_RAW, true, true), // 350
    image("SET_IMG_MENU_BUTTONS", V351, RGBA8888, IMAGE_KIND_RAW, true, true), // 351
    image("SET_IMG_RESERVED_352", V352, RGBA8888, IMAGE_KIND_RAW, true, true), // 352
    font("SET_FNT_BIG_FONT", V353, LETTERS, -2, -36, 22), // 353
    font("SET_FNT_SMALL_FONT", V354, LETTERS, 0, -54, 18), // 354
    image("SET_IMG_DAILY_REWARD", V355, RGBA8888, IMAGE_KIND_RAW, true, true), // 355
    element("SET_FL_PLAYER_BGR", V356), // 356
    element("SET_ELT_RESERVED_357", V357), // 357
    element("SET_FL_MENU_BUTTON_ROUND", V358), // 358
    single("SET_SND_TAP_01", RES_TYPE_SOUND, V359), // 359
    single("SET_SND_TAP_02", RES_TYPE_SOUND, V360), // 360
    element("SET_ELT_RESERVED_361", V361), // 361
    single("SET_SND_LEVEL_ICON_TAP", RES_TYPE_SOUND, V362), // 362
    single("SET_STR_STRINGS", RES_TYPE_STRINGS, V363), // 363
    element("SET_ELT_MENU_LOADING", V364), // 364
    element("SET_FL_DAILY_REWARD", V365), // 365
    single("SET_SND_DAILY_REWARD_GET", RES_TYPE_SOUND, V366), // 366
    single("SET_SND_DAILY_REWARD_LOST", RES_TYPE_SOUND, V367), // 367
};

// The id is simply the index: the numbers behind the rows are comments that the compiler does not
// check. The array has RES_COUNT places, so one row too many fails to compile, but a row left out
// compiles, moves the later ones down and leaves a zeroed row with a null name at the end. The
// result points into static data, so callers may keep it and must not free it.
const CatalogueRow* catalogueRow(int id)
{
    // Both bounds are tested before the index is used: -1 and 368 give null, 0 and 367 give the
    // first and the last row. A caller whose id doesn't come from the enum has to check for null.
    return id >= 0 && id < RES_COUNT ? &CATALOGUE[id] : nullptr;
}

// Decides by the type and not by quadsCount. In the table the two agree: variants of pictures and
// fonts have at least one rectangle, the others 0. This is also the test to make before reading
// pixelFormat, imageKind or hasOffsets, since single() fills those with values that look real.
bool hasAtlas(const CatalogueRow& row)
{
    // Fonts count because their glyphs are rectangles of an atlas. The films give false, although
    // they have variants by resolution as pictures do. A new type whose files carry an atlas has
    // to be added to this line.
    return row.type == RES_TYPE_IMAGE || row.type == RES_TYPE_FONT;
}
