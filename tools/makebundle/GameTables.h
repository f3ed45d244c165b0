#pragma once
// What the generator must know of the game's loading to make element files, read from the game's
// own tables: the packs the game loads together, the optional resources each level pack asks for,
// the quad count of every texture row, and what each element file must hold (the scenes the code
// plays, the parts it looks up, and what code that is not in the element constants reads).
#include <string>
#include <vector>

namespace bundle {

// A pack: catalogue ids loaded and freed together.
struct GamePack {
    const char* name;
    const int* ids; // ended by -1
    // Packs freed together share a lifetime; "common" is never freed.
    const char* lifetime;
};

const std::vector<GamePack>& gamePacks();
// The pack holding `row`, or null (the films).
const GamePack* packOf(int row);

// The ids that level pack `pack` (0 to 11) asks of the optional resources.
const std::vector<int>& levelOptional(int pack);

// One batch of loading: what is loaded when it starts and the ids it queues, in order.
struct LoadBatch {
    std::string what;
    std::vector<int> loaded;
    std::vector<int> queue;
};

// Every batch the game loads: start-up, the first menu with the common pack, the age gate, a game
// batch per level pack, and the menu again after a game.
const std::vector<LoadBatch>& loadBatches();

// Quads of texture row `row` in every variant (the fewest where the variants differ); -1 for a
// row that is no texture or whose count the catalogue leaves open.
int textureQuadCount(int row);

// The quad count of texture `texture` when it is loaded before element file `element` in every
// batch that loads the element and lives as long as the element does; -1 otherwise.
int textureBefore(int element, int texture);

// What the game reads of an element file.
struct ElementNeeds {
    int row = -1;
    std::vector<int> scenes;         // timelines the code plays or looks up
    std::vector<std::string> parts;  // parts the code looks up by name
};

// Null for a row the code reads nothing of by index or name.
const ElementNeeds* elementNeeds(int row);
// Every element row of the catalogue, the reserved ones included.
const std::vector<int>& elementRows();

} // namespace bundle
