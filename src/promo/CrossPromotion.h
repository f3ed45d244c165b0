#pragma once
// The in-level promotion of the series' other game: the descriptor fetched inside its date window
// while the other game is not installed (`PromoLoader`), and the rules that decide whether the
// view may show (`PromoView`'s static tests). The window has long passed, so today the feature
// is dormant; the program's clock (`--now`) brings it back for a run. Main thread only.
#include <cstddef>
#include <string>

#include "framework/YObject.h"
#include "resources/XMLDomLoaderDelegate.h"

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

class PromoView {
public:
    static bool isVrl2Installed();
    static bool canShowAd();
    static int daysBeforeRelease();
    static bool shouldShowAd();
    static bool shouldShow();
    // Set when a view is made; a second is never offered in the same process.
    static bool wasShown;
};
