#pragma once
// The smaller banner sources beside the curtain and interstitials: the feed's more-games banners
// (lightest first), the active sponsorship with its art, and the outside more-games provider,
// which has nothing on the desktop. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "framework/YObject.h"
#include "game/SponsorshipArt.h"
#include "promo/BaseBanner.h"

class MoreGamesBannerSystem : public BaseBannerSystem {
public:
    Y_OBJECT_ALLOC(MoreGamesBannerSystem)

    MoreGamesBannerSystem* initWithLocation(BannerSystemLocation location);
    // The base list, sorted by weight, smallest first; equal weights keep feed order.
    void cacheWithXMLNode(XMLNode* root) override;
    bool hasBannersToShow() const override;
    BaseBanner* getBannerWithId(int id) const;
};

class Sponsorship : public YObject {
public:
    Y_OBJECT_ALLOC(Sponsorship)

    // Null unless the element is a "banner" of type "sponsorship" with a `pack_id`; autoreleased.
    static Sponsorship* fromXMLNode(XMLNode* node);
    // The active one; std::logic_error when the system or a sponsorship is missing.
    static Sponsorship* getInstance();

    bool hasGameplayImages() const;
    bool hasPlayerImages() const;
    bool hasBoxSelectImages() const;
    Texture2D* getTexture(const std::string& name) const;
    // The archive is not fetched on this platform (no zip reader): the sponsorship stays unloaded.
    void loadData() {}

    bool loaded = false;
    int id = 0;
    int packId = 0;
    int64_t videoId = 0;
    std::map<std::string, bool> imageAvailability{{"game", false}, {"player", false}, {"boxSelect", false}};
    std::string url;
    std::map<std::string, std::string> texts;
    std::map<std::string, Texture2D*> textures; // never filled here
};

// Registered for type 3, location 4; it is also the art the candies ask for.
class SponsorshipSystem : public BaseBannerSystem, public SponsorshipArt {
public:
    Y_OBJECT_ALLOC(SponsorshipSystem)

    SponsorshipSystem* init() override;
    void dealloc() override;
    void cacheWithXMLNode(XMLNode* root) override;
    static SponsorshipSystem* getInstance();
    Sponsorship* getSponsorship() const;

    bool hasGameplayImages() override;
    Texture2D* getTexture(YString* name) override;
    bool hasActiveSponsorship() override { return active != nullptr; }

    Sponsorship* active = nullptr; // retained
};

// The outside more-games banner provider; nothing backs it on the desktop.
class OutsideBannerProvider {
public:
    static OutsideBannerProvider* sharedInstance();
    void request(int location) {}
    void shown() {}
    bool isPending() const { return false; }
    void flushPending() {}
    // No banner list here.
    const void* getBanners() const { return nullptr; }
    void onError(const std::function<void(int)>&) {}
    bool hasBanners() const { return getBanners() != nullptr; }
};
