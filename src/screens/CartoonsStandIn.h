#pragma once
// CartoonsStandIn: the cartoons screen the menu opens while the promotion services make none
// (no episode feed on this platform yet): an empty screen named "cartoons" with a back button.
// The button or the back key closes it and the menu takes over again.
#include "graphics/app/ViewController.h"
#include "graphics/widgets/ButtonDelegate.h"

class CartoonsStandIn : public ViewController, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(CartoonsStandIn)

    enum { VIEW_EMPTY = 0 };
    enum { BUTTON_BACK = 0 };

    CartoonsStandIn* initWithParent(ViewController* parent) override;
    // Shows the view and says `screen cartoons` under --trace.
    void activate() override;
    // Says `view cartoons 0@X,Y` once the back button takes taps.
    void update(float dt) override;
    bool backButtonPressed() override;
    void onButtonPressed(int id) override;
    const char* screenName() override { return "cartoons"; }

private:
    bool tapsTraced = false;
};
