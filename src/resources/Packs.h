#pragma once
// Resource packs: lists of catalogue ids that load and free together, one per screen or game
// situation, each ended by -1 (ResourceMgr::loadPack, freePack). The packs are disjoint and cover
// the catalogue in id order, except the two films, which are played by file name.
//
// LEVEL_RES says, per level pack 0 to 11, which ids of PACK_GAME_OPTIONAL its levels use
// (MainResourceMgr::loadOptionalResForPack). A row may name an id twice and ids of other packs;
// only the ids of the list handed over count.

extern const int PACK_STARTUP[];
extern const int PACK_COPPA[];
extern const int PACK_MENU[];
extern const int PACK_GAME_COMMON[];
extern const int PACK_GAME_OPTIONAL[];
extern const int PACK_GAME_PACK1[];
extern const int PACK_GAME_PACK2[];
extern const int PACK_GAME_PACK3[];
extern const int PACK_GAME_PACK4[];
extern const int PACK_GAME_PACK5[];
extern const int PACK_GAME_PACK6[];
extern const int PACK_GAME_PACK7[];
extern const int PACK_GAME_PACK8[];
extern const int PACK_GAME_PACK9[];
extern const int PACK_GAME_PACK10[];
extern const int PACK_GAME_PACK11[];
extern const int PACK_GAME_PACK12[];
extern const int PACK_COMMON[];

// The water tile and the snail with their sounds: in no pack and no LEVEL_RES row, yet the water
// and snail elements draw and play them. Every level pack queues them, so that a map with water or
// a snail finds them.
extern const int LEVEL_RES_EVERY_PACK[];

constexpr int LEVEL_PACKS_COUNT = 12;
constexpr int LEVEL_RES_ROW_SIZE = 58;
extern const int LEVEL_RES[LEVEL_PACKS_COUNT][LEVEL_RES_ROW_SIZE];

// The list of a level pack's own resources: PACK_GAME_PACK1 for level pack 0 … PACK_GAME_PACK12
// for 11; null outside 0 to 11.
const int* levelPackList(int pack);
