#pragma once
// Catalogue ids the effects and the elements beside them draw and play, under the catalogue's own
// names. They stand in until the resource catalogue's constants come; sources take them with
// `using namespace catalogue_ids;` so that switching is a change of includes.
namespace catalogue_ids {

// Textures.
constexpr int SET_IMG_PACK_SELECTION = 11;
constexpr int SET_IMG_RESULT_SCREEN = 40;
constexpr int SET_IMG_OBJ_CANDY_01 = 42;
constexpr int SET_IMG_OBJ_BLUE_STAR = 46;
constexpr int SET_IMG_SUPER_POWERS = 49;
constexpr int SET_IMG_TUTORIAL_SIGNS = 55;
constexpr int SET_IMG_CUT_CHAIN = 117;
constexpr int SET_IMG_WATER_TILE = 120;
constexpr int SET_IMG_OBJ_PUMP = 124;
constexpr int SET_IMG_OBJ_BOMB = 125;
constexpr int SET_IMG_OBJ_PAUSE_SWITCHER = 135;
constexpr int SET_IMG_OBJ_ROCKET = 138;
constexpr int SET_IMG_OBJ_DISCOBALL = 143;
constexpr int SET_IMG_SUPPORT_05 = 234;
constexpr int SET_IMG_DAILY_REWARD = 355;

// Fonts.
constexpr int SET_FNT_SMALL_FONT = 354;

// Element files (their scenes are the resources library's).
constexpr int SET_FX_PAUSE_SWITCHER_WAVE = 147;

// Sounds and music.
constexpr int SET_SND_MUSIC_GAME = 84;
constexpr int SET_SND_SP_CLOVERLEAF = 101;
constexpr int SET_SND_SP_FIELD_BOUNCE = 102;
constexpr int SET_SND_SP_TELEKINESIS = 104;
constexpr int SET_SND_DISCO_LOOP = 176;
constexpr int SET_SND_LASER_ON = 177;
constexpr int SET_SND_LASER_OFF = 178;

} // namespace catalogue_ids
