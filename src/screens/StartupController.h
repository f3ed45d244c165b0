#pragma once
// The first screen of the game, child 0 of the root controller. For now it shows one empty view
// and hands over after its first frame; its flask, splash and the loading of the menu come with
// the game's screens.
#include "graphics/app/ViewController.h"

class StartupController : public ViewController {
public:
    Y_OBJECT_ALLOC(StartupController)

    enum { VIEW_STARTUP = 0 };

    StartupController* initWithParent(ViewController* parent) override;
    // Shows its view.
    void activate() override;
    // Deactivates after the first frame it was active for.
    void update(float dt) override;
    const char* screenName() override { return "startup"; }

private:
    bool handedOver;
};
