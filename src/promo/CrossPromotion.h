#pragma once
// The in-level promotion of the series' other game: the descriptor fetched inside its date window
// while the other game is not installed (`PromoLoader`), and the rules that decide whether the
// view may show (`PromoView`'s static tests). The window has long passed, so today the feature
// is dormant; the program's clock (`--now`) brings it back for a run. Main thread only.
#include <cstddef>
#include <string>

#include "framework/YObject.h"
#include "graphics/element/BaseElement.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "resources/XMLDomLoaderDelegate.h"

class BlackoutElement;
class Image;
class PromoViewDelegate;
class XMLDomLoader;
class XMLNode;

class PromoLoader : public YObject, public XMLDomLoaderDelegate {
public:
    Y_OBJECT_ALLOC(PromoLoader)

    static constexpr size_t kDescriptorMaxBytes = 64u << 10;
    static constexpr float kTimeoutSeconds = 30.0f;

    // Why no descriptor is asked for now ("window", "unconfigured", "installed"), or "".
    static std::string dormantReason();
    static bool shouldCheckPromo() { return dormantReason().empty(); }
    // Strictly inside 1 February 2014 00:00 – 1 October 2014 00:00, local standard time.
    static bool inWindow(double now);
    // Once per process: a loader that keeps itself alive until its answer, or the dormant line.
    static void checkOnce();

    PromoLoader* init() override;
    void dealloc() override;
    void xmlLoaderFinished(XMLNode* root, YString* url, bool ok) override;
    // Stores the descriptor's fields; false (nothing stored) without a root.
    static bool store(XMLNode* root);
    // The child of the interface language at any depth, else `en`; null with neither.
    static YString* getLocalizedString(XMLNode* node);

private:
    XMLDomLoader* loader = nullptr; // retained
};

// The view over a level: the creature wiggles in a spotlight until tapped, then the other game's
// scene opens with its title, a link button and a close button.
class PromoView : public BaseElement, public ButtonDelegate {
public:
    Y_OBJECT_ALLOC(PromoView)

    enum { BUTTON_CLOSE = 0, BUTTON_LINK = 1 };
    static constexpr int kResource = 56;

    // Autoreleased; the creature sits at `position`. Tells the delegate it opened.
    static PromoView* createWithParameters(Vector position, PromoViewDelegate* delegate);
    void showAd();
    // Once: tells the delegate, and the view leaves at the next update.
    void close();
    void onButtonPressed(int id) override;
    bool processTouchDown(float x, float y, int touchIndex) override;
    void update(float dt) override;

    bool opened = false;
    bool active = false;
    bool closing = false;
    BlackoutElement* blackout = nullptr; // child
    Image* wumpet = nullptr;             // child of the blackout
    PromoViewDelegate* delegate = nullptr; // not retained
    BaseElement* anchorPoint = nullptr;  // on the balloon
    Image* pendulum = nullptr;
    Image* clouds[4] = {};
    Image* skylines[4] = {};

    static bool isVrl2Installed();
    static bool canShowAd();
    static int daysBeforeRelease();
    static bool shouldShowAd();
    static bool shouldShow();
    // Set when a view is made; a second is never offered in the same process.
    static bool wasShown;

private:
    PromoView* initWithParameters(Vector position, PromoViewDelegate* delegate);
    Image* createWumpet(Vector position);
    Image* createBalloon();
    void addEnvironmentToElement(BaseElement* parent);
    void addCloseButtonToElement(BaseElement* parent);
    Image* balloon = nullptr;
    bool removeAtNextUpdate = false;
};
