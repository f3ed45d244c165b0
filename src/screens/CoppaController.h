#pragma once
// CoppaController: the age gate, root child 1. It asks the player's age once, on installations
// where the law on children's privacy applies, before the menu. A valid OK stores the answer
// (under 13 restricts the installation), switches tracking on from 13 and deactivates; the root
// goes on from there. Button 1 opens the privacy page and leaves the gate on screen.
#include "graphics/app/ViewController.h"
#include "graphics/widgets/ButtonDelegate.h"

class Button;
class Image;
class Rollbar;
class Text;
class YString;

class CoppaController : public ViewController, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(CoppaController)

    enum { VIEW_GATE = 0 };
    enum { BUTTON_OK = 0, BUTTON_LINK = 1 };

    // Builds the view from the age gate's pack, which must be loaded.
    CoppaController* initWithParent(ViewController* parent) override;
    // Shows the view, says `screen agegate` under --trace and logs LAUNCH_COPPA_SHOWN.
    void activate() override;
    // The OK button is dimmed while no age is in the centre row.
    void update(float dt) override;
    void onButtonPressed(int id) override;
    const char* screenName() override { return "agegate"; }

    Button* okButton;
    Button* linkButton;
    Rollbar* rollbar;
    Image* hintImage;
    Text* hintText;

protected:
    // The root's tracking set-up for a player of 13 or more.
    virtual void setupTracking();
    // The privacy page's address goes to the desktop's opener, web addresses only.
    virtual bool openAddress(YString* address);

private:
    bool tapsTraced;
};
