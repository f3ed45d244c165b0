#pragma once
// One load of a checked level map into a scene: the previous level is taken down, and the objects
// are built in five fixed passes over the layers, whatever their order in the document: candies;
// the level's design; the map's size and the weights and pictures that come before the rest;
// gadgets, grabs and creatures; the last gadgets. The systems' part of each pass is
// GameScene::loadSystems (GameSceneLoading.cpp). loadMap makes one for the load and drops it after; what only a load needs
// to know (the candies made so far) lives here.
#include <string>

#include "math/ValueTypes.h"

class Candy;
class ConstraintedPoint;
class GameScene;
class Image;
class Mover;
class XMLNode;
class YString;

class LevelBuilder {
public:
    explicit LevelBuilder(GameScene& scene) : s(scene) {}
    LevelBuilder(const LevelBuilder&) = delete;
    LevelBuilder& operator=(const LevelBuilder&) = delete;

    // The map, accepted by the check, replaces the level; false when a signal to end came before
    // every object was built (the scene is then left empty).
    bool build(XMLNode* root);

    // --- what the scene needs outside a load ---

    // Every list of the level, made anew and empty.
    static void makeLists(GameScene& scene);
    static void releaseLists(GameScene& scene);
    // What clearing and emptying a level both take out: the layers' children, the lists, the
    // joining rope and the level's effects.
    static void dropLevelElements(GameScene& scene);
    // The size the map's own `map` object gives, or the scene's current size when it has none.
    static Vector mapSizeOf(const GameScene& scene, XMLNode* root);
    // Movers of map objects: doubled about their first point, with a trail when the level draws
    // paths.
    static void finishMover(GameScene& scene, Mover* mover, XMLNode* node);
    // The physics point a rope of held-object slot `slot` holds; null when the level lacks it.
    static ConstraintedPoint* heldPoint(GameScene& scene, int slot);
    // "first" 0, "second" 1, anything else -1.
    static int candyIndexFromString(YString* word);
    // Doubles the path about its first point, in place; fewer than two points are left alone.
    static void applyLogicResolution(Vector* points, int count);

private:
    // The steps, in their order.
    void resetLevelValues();
    void emptyLevel();
    bool runPasses(XMLNode* root);
    void finishLoad();
    // One object of each pass.
    void loadPassOne(XMLNode* object, const std::string& tag);
    void loadPassTwo(XMLNode* object, const std::string& tag, XMLNode* root);
    void loadPassThree(XMLNode* object, const std::string& tag);
    void loadPassFour(XMLNode* object, const std::string& tag);
    void loadPassFive(XMLNode* object, const std::string& tag);
    // The kinds of the passes that are the level's own, one creation rule each.
    void loadCandy(XMLNode* object);
    void loadDiscoball(XMLNode* object);
    // The rope of the design's "candiesConnected".
    void joinCandies(XMLNode* design);
    void loadGrab(XMLNode* object);
    // A candy of slot 0 to 6 at (x, y) with its physics point, into both slot lists.
    Candy* createCandy(float x, float y, int slot, bool isDriven);
    // The lasso ring a candy may wear, turning at a random pace.
    Image* createLasso();
    // The dotted trail of the mover's path, closed when the path has three points or more and
    // closeLoop is set; into the scene's path drawers.
    static void addPathDrawer(GameScene& scene, Mover* mover, bool circle, bool closeLoop);
    // Loading's finishing steps that touch the elements.
    void finishElements();

    GameScene& s;
    // Candies and disco balls made by this load so far.
    int candyObjectsMade = 0;
};
