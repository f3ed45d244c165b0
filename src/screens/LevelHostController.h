#pragma once
// LevelHostController: the small host of a level for the command-line runs, standing in for the
// game screen. It is the map loader's delegate, owns the scene and builds each loaded map into it.
// A level of the game (not a map from the manual picker) is kept as the game screen keeps it: the
// last played level at load, and, once the level is decided, its result and the next pack opened,
// saved at once so that quitting or a crash loses nothing. Hints are not offered here. Main thread
// only.
#include "graphics/app/ViewController.h"
#include "resources/XMLDomLoaderDelegate.h"
#include "scene/GameScreenDelegate.h"

class GameScene;
class YMapLoader;

class LevelHostController : public ViewController, public XMLDomLoaderDelegate, public GameScreenDelegate {
public:
    Y_OBJECT_ALLOC(LevelHostController)

    enum { VIEW_LEVEL = 0 };
    enum State : int32_t {
        STATE_WAITING = 0, // no map has come yet
        STATE_FAILED = 1,  // the last map could not be read or was refused
        STATE_PLAYING = 8, // a level is being played
    };

    LevelHostController* initWithParent(ViewController* parent) override { return initWithParentAndPack(parent, 0); }
    // The view with the scene of the pack in it.
    virtual LevelHostController* initWithParentAndPack(ViewController* parent, int pack);
    void dealloc() override;
    void activate() override;

    // A map that came: built into the scene, or the failure said once on stderr.
    void xmlLoaderFinished(XMLNode* root, YString* name, bool ok) override;

    int getCurrentPack() override;
    int getCurrentLevel() override;
    void disableHintButton(bool disable) override {}
    void disableSpButton(bool disable) override {}
    BaseElement* getSuperpowerButton() override { return nullptr; }
    bool isHintInUse() override { return false; }
    void playSPButtonTutorial() override {}
    void updateSpCounter(bool animated) override {}
    void activateSuperpowers() override {}
    void deactivateSuperpowers() override {}
    // Records the won level and saves.
    void onComplete(int stars) override;
    // Nothing the lost level scheduled runs any more; what the scene kept of the try is saved.
    void onLost() override;
    bool isRecording() override { return false; }
    bool isReplaying() override { return false; }
    int getState() override { return levelState; }
    LevelHint* getLevelHint(int pack, int level) override { return nullptr; }
    // The view's: every touch to the scene.
    bool touchesBeganwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesMovedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesEndedwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;
    bool touchesCancelledwithEvent(YSet<YUITouch>* touches, YUIEvent* event) override;

    GameScene* scene;      // retained; also in the view
    YMapLoader* mapLoader; // weak: the root controller's
    int32_t levelState;
};
