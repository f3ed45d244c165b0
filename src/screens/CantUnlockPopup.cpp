/*
 * Tells the player how many stars a locked pack still needs, and handles two later steps of the
 * level select's popups: hiding one on the back key and deciding whether to ask for a review.
 * showCantUnlockPopupInView makes all its checks before it builds anything, picks the wording with
 * contentFor, stacks the parts in a box and sizes the popup from that box's height. The popup's
 * name links the three functions: it stops a second copy from opening, lets the back key find the
 * popup, and keeps the review prompt from following it.
 */
#include "screens/CantUnlockPopup.h"

#include <cstring>
#include <string>

#include "framework/RateMe.h"
#include "framework/YBuildConfig.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "graphics/widgets/VRLPopup.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "progress/EventLogger.h"
#include "progress/MainPreferences.h"
#include "resources/Catalogue.h"

const char* const CANT_UNLOCK_POPUP_NAME = "cantUnlockPopup";

namespace {

constexpr int RES_PACK_SELECTION = 11;
constexpr RGBAColor DARK_TEXT_COLOR{29 / 255.0f, 29 / 255.0f, 29 / 255.0f, 1};

// Packs a resource and a quad index into one number, the resource in the upper bits: q(11, 7) is
// 11 * 65536 + 7 = 720903. The index must stay below 65536 or it would run into the resource's
// bits.
constexpr int q(int resource, int index)
{
    return (resource << 16) | index;
}

// What a pack's popup says: the packs before 10 count the stars, 10 and 11 show their own box.
struct Content {
    int picture;           // quad, -1: none
    int firstText;         // string of the table
    float firstWidth;      // of the popup's width
    bool countsStars;      // the number, the star and the second text
    int lastText;
    float lastWidth;
};

Content contentFor(int pack)
{
    if (pack == 10)
        return Content{q(RES_ID_MENU_POPUP, 5), 167, 0.85f, false, 168, 0.85f};
    if (pack == 11)
        return Content{q(RES_ID_MENU_POPUP, 6), 170, 0.85f, false, 171, 0.85f};
    // Every other pack gets the star count; picture -1 makes the caller leave the image out.
    return Content{-1, 36, 0.75f, true, 38, 0.7f};
}

// "%d" of the stars still needed, with the star beside it; the pair is centred together.
Text* starsNeeded(int needed)
{
    Text* number = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT,
                                                           YString::createFromStdString(std::to_string(needed)),
                                                           HCENTER, -1);
    number->passTransformationsToChildren = false;
    Image* star = Image::createWithQuad(q(RES_PACK_SELECTION, 7));
    star->parentAnchor = RIGHT | VCENTER;
    star->anchor = LEFT | VCENTER;
    star->setPos(Vector{5, -8});
    star->setScale(Vector{0.8f, 0.8f});
    number->addChild(star);
    // The star hangs off the number's right edge, so the number moves left by half of what the
    // star adds: a star 40 wide with its gap of 5 gives 22.5. The star's unscaled width is used.
    number->x -= (star->width + 5) * 0.5f;
    return number;
}

} // namespace

bool showCantUnlockPopupInView(View* view, int page, VRLPopupDelegate* delegate)
{
    // Pages count from 1 and packs from 0: page 1 is pack 0, while page 0 gives -1 and is turned
    // away below.
    const int pack = page - 1;
    if (!view || pack < 0 || pack >= MainPreferences::PACKS_COUNT)
        return false;
    if (view->getChildWithName(ascii(CANT_UNLOCK_POPUP_NAME)))
        return false;
    MainPreferences* preferences = MainPreferences::shared();
    if (!preferences)
        return false;
    // With a threshold of 100 and 88 stars collected this is 12. At 100 stars it is 0, and no
    // popup opens.
    const int needed = MainPreferences::PACK_UNLOCK_VALUES[pack] - preferences->getTotalCollectedStars();
    if (needed < 1)
        return false;

    // The buttons need their delegate before the popup is initialised.
    VRLPopup* popup = VRLPopup::allocAndAutorelease();
    const Content c = contentFor(pack);
    // The frame's width cut to a whole number; the text widths below are fractions of it, so lines
    // wrap inside the frame and not at the screen's width.
    const float w = static_cast<float>(static_cast<int>(getQuadSize(q(RES_ID_MENU_POPUP, 2)).x));
    VBox* box = VBox::alloc();
    // The negative spacing draws neighbouring parts 15 closer together than their heights would
    // put them.
    box->initWithOffsetAlignWidth(-15, HCENTER, ScreenSizeMgr::SCREEN.x);
    box->autorelease();
    box->anchor = CENTER;
    box->parentAnchor = CENTER;
    if (c.picture != -1)
        box->addChild(Image::createWithQuad(c.picture));
    box->addChild(Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, play::tableString(c.firstText), HCENTER,
                                                          w * c.firstWidth));
    if (c.countsStars) {
        box->addChild(starsNeeded(needed));
        box->addChild(
            Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, play::tableString(37), HCENTER, w * 0.85f));
    }
    Text* last = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, play::tableString(c.lastText), HCENTER,
                                                         w * c.lastWidth);
    last->color = DARK_TEXT_COLOR;
    box->addChild(last);
    // Given id 0 and the popup as delegate, just like the close button below, so both presses
    // reach the popup as the same button.
    box->addChild(Factory::createIconAndTextButton(RES_ID_MENU_BUTTON_BIG, q(RES_ID_MENU_BUTTON_BIG, 0),
                                                   q(RES_ID_MENU_BUTTON_BIG, 1), -1, play::tableString(39),
                                                   RES_ID_BIG_FONT, 0, popup, false, 1.0f, -1, -1.0f));

    Button* close = Factory::createButton(RES_ID_MENU_POPUP, q(RES_ID_MENU_POPUP, 10), q(RES_ID_MENU_POPUP, 10), 0,
                                          popup, false, 1.2f);
    close->anchor = TOP | LEFT;
    close->parentAnchor = TOP | LEFT;
    setElementPositionWithRelativeQuadOffset(close, q(RES_ID_MENU_POPUP, 2), q(RES_ID_MENU_POPUP, 10));

    const float limit = ScreenSizeMgr::SCREEN.y - 50;
    // The height needs the filled box and the close button, so it is set only now. On a screen 960
    // high the limit is 910: a box of 600 with a button of 80 fits and gives 650, while a box of
    // 850 makes 930 and the popup gets 910.
    popup->initWithHeight(box->height + close->height > limit ? limit : box->height + 50);
    popup->delegate = delegate;
    popup->anchor = CENTER;
    popup->parentAnchor = CENTER;
    popup->addChild(box);
    popup->setName(ascii(CANT_UNLOCK_POPUP_NAME));
    popup->addChild(close);
    popup->showPopupInView(view);

    if (EventLogger* log = EventLogger::shared())
        log->logEventWithParams(ascii("BOXSEL_STARKEY_SHOWN"), YDictionary::dictionary(), 7);
    return true;
}

bool hideLevelSelectPopup(View* view)
{
    if (!view)
        return false;
    // The order decides which popup goes when several are present: one press hides one popup, and
    // the next press finds the next. A child that has the name but is not a VRLPopup is passed
    // over.
    for (const char* name : {"popup", "result_popup", CANT_UNLOCK_POPUP_NAME}) {
        if (VRLPopup* popup = dynamic_cast<VRLPopup*>(view->getChildWithName(ascii(name)))) {
            popup->hidePopup();
            return true;
        }
    }
    return false;
}

bool offerReviewAfterPopup(VRLPopup* popup)
{
    // A build whose market is "none" stops here, before the question below can use up a chance.
    if (std::strcmp(YBuildConfig::market, "none") == 0)
        return false;
    // A popup may be null or have no name; neither counts as the can't-unlock popup, so the prompt
    // can still follow.
    if (popup && popup->name && popup->name->isEqualToString(ascii(CANT_UNLOCK_POPUP_NAME)))
        return false;
    // Asked last: each question counts one chance.
    if (!reviewRequestShouldShow())
        return false;
    // The callback ignores the player's choice; the true returned below says only that the prompt
    // was requested.
    doReviewRequest(play::tableString(41), play::tableString(42), play::tableString(104), play::tableString(18),
                    play::tableString(105), [](int) {});
    return true;
}
