#pragma once
// PackPromoElement: an animated promotion of the level select's box view, built from a flash
// animation. Type 0 advertises the last pack and appears only when asked (playDelayedAppear);
// types 1 and 2 are the boxes on the pages of packs 10 and 11 while those are locked, looping
// their idle scenes. A touch down on the animation's button (or candy, for type 0) calls
// pressHandler, which the level select sets; without one the touch goes on to other elements.
// Main thread only.
#include <cstdint>
#include <functional>

#include "graphics/element/BaseElement.h"
#include "graphics/timeline/TimelineDelegate.h"

class FlashAnimation;

class PackPromoElement : public BaseElement, public TimelineDelegate {
public:
    enum PromoType : int32_t {
        PROMO_ADVERTISED_PACK = 0, // resource 32, appears after a delay when asked
        PROMO_SHOP_FUTURE = 1,     // resource 31, the locked box of pack 10
        PROMO_SHOP_PARADOX = 2,    // resource 32, the locked box of pack 11
    };

    // The delayed appearance: a wait, the appear scenes, then the time they stay counted as playing.
    static constexpr float APPEAR_DELAY = 2.0f;
    static constexpr float APPEAR_HOLD = 13.0f;

    // Initialised, in the autorelease pool and built; a parent keeps it.
    explicit PackPromoElement(PromoType type);
    // The same as the constructor, for callers that like the usual shape.
    static PackPromoElement* create(PromoType type) { return new PackPromoElement(type); }
    // Built through the constructor only.
    static PackPromoElement* alloc() = delete;

    void dealloc() override;

    // Type 0: plays the delayed-appearance timelines of both animations; other types: nothing.
    void playDelayedAppear();
    // Type 0: whether the main animation's delayed appearance is running; other types: false.
    bool isPlayingDelayedAppear() const;
    bool isTemporaryDisabled() const { return temporaryDisabled; }
    // Hidden while disabled.
    void setTemporaryDisabled(bool disabled);

    PromoType type;
    FlashAnimation* mainAnimation;    // a child; null when the resource is not loaded
    FlashAnimation* overlayAnimation; // type 0 only, inside the main animation
    std::function<bool()> pressHandler;
    int32_t appearTimelineMain = -1;
    int32_t appearTimelineOverlay = -1;
    bool temporaryDisabled = false;

private:
    void createContent();
    void createPackContent();
    void createShopFutureContent();
    void createShopParadoxContent();
    // The part takes touches itself and hands a touch down to pressHandler.
    void makeTouchTarget(BaseElement* part);
    // Wait, play `scene` on `animation`, hold: the timeline's index in the animation.
    int addAppearTimeline(FlashAnimation* animation, int scene);
};
