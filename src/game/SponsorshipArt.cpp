/*
 * Keeps the one installed sponsorship art as a bare pointer that both lookups read. Nothing here
 * deletes it, so whoever installs an art must uninstall it before destroying it.
 */
#include "game/SponsorshipArt.h"

#include "graphics/element/ActionNames.h"

namespace {
SponsorshipArt* installed = nullptr;
} // namespace

YString* const SponsorshipArt::images[IMAGES_COUNT] = {
    makePermanentString("candy_top.png"), makePermanentString("candy_main.png"),
    makePermanentString("candy_bottom.png"), makePermanentString("piece_01.png"),
    makePermanentString("piece_02.png"), makePermanentString("piece_03.png"),
    makePermanentString("piece_04.png"), makePermanentString("piece_05.png"),
};

SponsorshipArt* SponsorshipArt::getInstance()
{
    if (!installed)
        throw std::logic_error("no active sponsorship");
    return installed;
}

SponsorshipArt* SponsorshipArt::activeOrNull()
{
    // The pointer is tested first, so hasActiveSponsorship is asked of an installed art only.
    return installed && installed->hasActiveSponsorship() ? installed : nullptr;
}

void SponsorshipArt::setInstance(SponsorshipArt* art)
{
    installed = art;
}
