/*
 * Provides the moving parts of an episode's strip entry: a button that switches its selection
 * picture, and a waiter that polls its episode each frame. Once the download is done, the waiter
 * swaps its spinner for the thumbnail, or for a placeholder with the title if there is no image.
 */
#include "promo/CartoonsElements.h"

#include "framework/YString.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Processing.h"
#include "promo/EpisodeListManager.h"
#include "resources/Catalogue.h"

namespace {
// The resource id fills the bits above the low 16 and the index the low 16, so an index must stay
// below 65536.
int playerQuad(int index)
{
    return (RES_ID_MENU_PLAYER << 16) | index;
}
} // namespace

void SelectableAnimatedButton::onSelectChanged(bool selected)
{
    if (selection)
        selection->setEnabled(selected);
}

EpisodeDownloadWaiter* EpisodeDownloadWaiter::create(Episode* episode)
{
    EpisodeDownloadWaiter* waiter = EpisodeDownloadWaiter::alloc();
    waiter->init();
    retainInto(waiter->episode, episode);
    waiter->spinner = Processing::generateSpiral();
    waiter->spinner->anchor = waiter->spinner->parentAnchor = CENTER;
    waiter->addChild(waiter->spinner);
    waiter->autorelease();
    return waiter;
}

void EpisodeDownloadWaiter::update(float dt)
{
    BaseElement::update(dt);
    // The swap happens once; after that done ends each call here.
    if (done || !episode || !episode->isDownloaded())
        return;
    done = true;
    if (spinner)
        spinner->setEnabled(false);
    if (Image* image = episode->getImage()) {
        image->anchor = image->parentAnchor = LEFT | TOP;
        // Cover the waiter exactly, whatever the thumbnail's size.
        const float sx = image->width > 0 ? width / image->width : 1.0f;
        const float sy = image->height > 0 ? height / image->height : 1.0f;
        // Scaling works about the centre, so the offsets below centre the unscaled image. For a
        // waiter 120 wide and an image 240 wide, the scale is 0.5 and x is -60; the image's centre
        // lies at 60 and it covers 0 to 120.
        image->setScale(Vector{sx, sy});
        image->x = (width - image->width) / 2;
        image->y = (height - image->height) / 2;
        addChild(image);
        return;
    }
    Image* placeholder = Image::createWithQuad(playerQuad(5));
    placeholder->anchor = placeholder->parentAnchor = LEFT | TOP;
    const Vector at = getRelativeQuadOffset(playerQuad(4), playerQuad(5));
    placeholder->x = at.x;
    placeholder->y = at.y;
    YString* title = episode->getLocalizedString();
    Text* text = Text::createWithFontStringAlignandWidth(
        RES_ID_SMALL_FONT, title ? title : YString::createWithAscii("", -1), 2, 1.2f * placeholder->width);
    text->anchor = text->parentAnchor = CENTER;
    // Titles of any length stay inside the placeholder.
    float scale = 0.75f;
    // Each check can only lower the scale. A 160 by 90 text in a 100 by 60 placeholder goes from
    // 0.75 to 0.667 for the height, then to 0.625 for the width.
    if (text->getRealHeight() * scale > placeholder->height && text->getRealHeight() > 0)
        scale = placeholder->height / text->getRealHeight();
    if (text->getRealWidth() * scale > placeholder->width && text->getRealWidth() > 0)
        scale = placeholder->width / text->getRealWidth();
    text->setScale(scale);
    text->color = RGBAColor{0, 0, 0, 1};
    placeholder->addChild(text);
    addChild(placeholder);
}

void EpisodeDownloadWaiter::dealloc()
{
    // Matches retainInto() in create(); the spinner is a child and needs no release here.
    releaseAndClear(episode);
    BaseElement::dealloc();
}
