/*
 * Reads two kinds of promotion from the feed: the list of more-games banners, kept sorted by
 * weight, and a single sponsorship with its texts and art. Each system fills itself in
 * cacheWithXMLNode, and the other methods answer from what that call left behind. The sponsorship
 * getters throw when there is no system or no active sponsorship, so code that can meet that case
 * must look at the active field itself.
 */
#include "promo/MoreGamesAndSponsorship.h"

#include <stdexcept>

#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "promo/BannerSystemManager.h"

// --- more games ---

MoreGamesBannerSystem* MoreGamesBannerSystem::initWithLocation(BannerSystemLocation where)
{
    initWithTypeLocation(BANNER_SYSTEM_MORE_GAMES, where);
    return this;
}

void MoreGamesBannerSystem::cacheWithXMLNode(XMLNode* root)
{
    // The base call has to come first, because the sort below works on the list it leaves.
    BaseBannerSystem::cacheWithXMLNode(root);
    // Insertion sort: stable, and the lists are short.
    for (int i = 1; i < count(); ++i) {
        // Lightest first: weights 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. The strict comparison
        // keeps banners of equal weight in their order.
        for (int j = i; j > 0 && bannerAt(j - 1)->weight > bannerAt(j)->weight; --j) {
            BaseBanner* moved = bannerAt(j);
            // Keeps the banner alive between its removal from the array and its return to it.
            moved->retain();
            banners->removeObjectAtIndex(j);
            banners->insertObjectatIndex(moved, j - 1);
            moved->release();
        }
    }
}

bool MoreGamesBannerSystem::hasBannersToShow() const
{
    for (int i = 0; i < count(); ++i)
        if (bannerAt(i)->checkValid())
            return true;
    return false;
}

BaseBanner* MoreGamesBannerSystem::getBannerWithId(int id) const
{
    for (int i = 0; i < count(); ++i)
        if (bannerAt(i)->id == id)
            return bannerAt(i);
    return nullptr;
}

// --- sponsorship ---

Sponsorship* Sponsorship::fromXMLNode(XMLNode* node)
{
    // The pack_id attribute is required; a sponsorship banner without it is passed over like any
    // other node.
    if (!node || utf8Of(node->name) != "banner" || utf8Of(node->stringAttr(ascii("type"))) != "sponsorship" ||
        !node->stringAttr(ascii("pack_id")))
        return nullptr;
    Sponsorship* s = alloc();
    s->init();
    // The caller must retain the result to keep it, as cacheWithXMLNode does.
    s->autorelease();
    s->id = feedInteger(node->stringAttr(ascii("id")));
    s->packId = feedInteger(node->stringAttr(ascii("pack_id")));
    s->videoId = node->int64Attr(ascii("video_id"));
    if (XMLNode* link = node->findChildWithTagNameRecursively(ascii("url"), false))
        s->url = utf8Of(link->text);
    if (XMLNode* text = node->findChildWithTagNameRecursively(ascii("text"), false)) {
        YArray<XMLNode>* children = text->children();
        for (int i = 0; children && i < children->count(); ++i) {
            XMLNode* child = children->objectAtIndex(i);
            // Keyed by tag name, so of two children with the same name the later one wins.
            if (child && child->name)
                s->texts[child->name->asUtf8()] = utf8Of(child->text);
        }
    }
    return s;
}

Sponsorship* Sponsorship::getInstance()
{
    return SponsorshipSystem::getInstance()->getSponsorship();
}

bool Sponsorship::hasGameplayImages() const
{
    // Testing loaded first keeps at, which throws on a missing key, from being reached before the
    // data is in. The two methods below rely on the same order.
    return loaded && imageAvailability.at("game");
}

bool Sponsorship::hasPlayerImages() const
{
    return loaded && imageAvailability.at("player");
}

bool Sponsorship::hasBoxSelectImages() const
{
    return loaded && imageAvailability.at("boxSelect");
}

Texture2D* Sponsorship::getTexture(const std::string& name) const
{
    auto found = textures.find(name);
    return found == textures.end() ? nullptr : found->second;
}

SponsorshipSystem* SponsorshipSystem::init()
{
    initWithTypeLocation(BANNER_SYSTEM_SPONSORSHIP, BANNER_LOCATION_SPONSORSHIP);
    active = nullptr;
    SponsorshipArt::setInstance(this);
    return this;
}

void SponsorshipSystem::dealloc()
{
    try {
        // getInstance throws when nothing is installed, hence the try. The comparison leaves
        // another system's installation alone.
        if (SponsorshipArt::getInstance() == this)
            SponsorshipArt::setInstance(nullptr);
    } catch (const std::logic_error&) {
        // Nothing installed.
    }
    if (active)
        active->release();
    active = nullptr;
    BaseBannerSystem::dealloc();
}

void SponsorshipSystem::cacheWithXMLNode(XMLNode* root)
{
    Sponsorship* found = nullptr;
    YArray<XMLNode>* children = root ? root->children() : nullptr;
    // Stops at the first node that parses; later sponsorships are ignored.
    for (int i = 0; children && i < children->count() && !found; ++i)
        found = Sponsorship::fromXMLNode(children->objectAtIndex(i));
    // Runs even when nothing was found, so a feed without a sponsorship clears the previous one.
    if (active)
        active->release();
    active = found;
    if (active) {
        active->retain();
        active->loadData();
    }
}

SponsorshipSystem* SponsorshipSystem::getInstance()
{
    auto* system = dynamic_cast<SponsorshipSystem*>(
        BannerSystemManager::sharedInstance()->getBannerSystem(BANNER_SYSTEM_SPONSORSHIP, BANNER_LOCATION_SPONSORSHIP));
    // Callers can use the result untested, but the system must have been registered with the
    // manager beforehand.
    if (!system)
        throw std::logic_error("sponsorship system not initialized");
    return system;
}

Sponsorship* SponsorshipSystem::getSponsorship() const
{
    if (!active)
        throw std::logic_error("there is no active sponsorship");
    return active;
}

bool SponsorshipSystem::hasGameplayImages()
{
    return getSponsorship()->hasGameplayImages();
}

Texture2D* SponsorshipSystem::getTexture(YString* name)
{
    return getSponsorship()->getTexture(utf8Of(name));
}

// --- the outside provider ---

OutsideBannerProvider* OutsideBannerProvider::sharedInstance()
{
    static OutsideBannerProvider shared;
    return &shared;
}
