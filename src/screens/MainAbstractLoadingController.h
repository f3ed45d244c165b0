#pragma once
// MainAbstractLoadingController: the loading screen between the menu side and the game side. An
// animation comes in, its middle part advances exactly as far as the load has got (it never runs
// ahead of the load and never moves back), then it goes out and the screen deactivates. Where
// the progress comes from is left to the subclass. It also carries what the root creates when it
// ends. Main thread only.
#include "graphics/app/ViewController.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "resources/Catalogue.h"

class FlashAnimation;
class Text;

// What the root creates once the loading screen has ended; any other value: nothing.
enum LoadingTarget : int32_t {
    LOADING_TARGET_MENU = 2,
    LOADING_TARGET_GAME = 3,
};

// How the menu opens after the loading screen; any other value: the main menu itself.
enum MenuEntryMode : int32_t {
    MENU_ENTRY_NONE = -1,
    MENU_ENTRY_CARTOONS = 0,
    MENU_ENTRY_LEVEL_SELECT = 2,
};

class MainAbstractLoadingController : public ViewController, public TimelineDelegate, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(MainAbstractLoadingController)

    enum { VIEW_LOADING = 0 };
    static constexpr int ANIMATION = 364;
    static constexpr int FONT = RES_ID_BIG_FONT;
    static constexpr int TEXT = (363 << 16) | 20;
    static constexpr float TEXT_FADE = 0.3f;

    // Nothing may leave the loading screen: the key is taken and changes nothing.
    bool backButtonPressed() override { return true; }
    MainAbstractLoadingController* initWithParent(ViewController* parent) override;
    // Starts over: the animation comes in and the text fades in.
    void activate() override;
    // Leaves through black; the root may pick another transition afterwards.
    void deactivate() override;
    // While counting, the animation is moved by the load's progress, not by the frame time.
    void update(float dt) override;
    const char* screenName() override { return "loading"; }

    void timelineFinished(Timeline* timeline) override;
    // 0 to 100.
    virtual float getPercentLoaded() { return 100; }
    // Called once per counting frame before the progress is read.
    virtual void loadNext() {}
    virtual bool isLoadingFinished() { return true; }

    bool counting;
    float countLength;   // seconds
    float countAdvanced; // seconds, at most countLength
    int32_t loadingTarget;
    int32_t menuEntryMode;
    FlashAnimation* animation; // in the view
    Text* text;                // in the view

protected:
    enum { TEXT_FADE_IN = 0, TEXT_FADE_OUT = 1 };

    // View 0 with the animation, its white backdrop and the text, replacing any view 0 before.
    void buildView();
    // The animation's file was not loaded when the view was built: a blank stand-in runs the
    // three parts with nothing to see.
    bool artMissing;
};
