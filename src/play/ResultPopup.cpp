/*
 * Builds a message popup and puts it on the view now on screen. showPopup goes through create,
 * which allocates, runs init and autoreleases. init lays out the column of title, text and picture
 * first, because the frame's height is worked out from it, then sets up the frame through the base
 * class and adds the children. Places come from the offsets between quads of the popup art.
 */
#include "play/ResultPopup.h"

#include "framework/YString.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/app/ViewController.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "play/Factory.h"
#include "play/PlayHelpers.h"
#include "resources/Catalogue.h"

namespace {

constexpr RGBAColor BROWN_TEXT{54 / 255.0f, 35 / 255.0f, 18 / 255.0f, 1};

int popupQuad(int index)
{
    return Factory::quad(RES_ID_MENU_POPUP, index);
}

} // namespace

ResultPopup* ResultPopup::create()
{
    ResultPopup* popup = ResultPopup::alloc()->init();
    popup->autorelease();
    return popup;
}

// Without a root, a current controller or a view, the popup is still returned, but it is on no
// view and its autorelease is pending.
ResultPopup* ResultPopup::showPopup(VRLPopupDelegate* newDelegate)
{
    ResultPopup* popup = create();
    if (newDelegate)
        popup->delegate = newDelegate;
    popup->setName(YString::createWithAscii("result_popup", -1));
    RootController* root = Application::sharedRootController();
    ViewController* current = root ? root->getCurrentController() : nullptr;
    if (View* view = current ? current->currentView() : nullptr)
        view->addChild(popup);
    return popup;
}

ResultPopup* ResultPopup::init()
{
    const float w = 0.7f * getQuadSize(popupQuad(1)).x;

    Image* decoration = Image::createWithQuad(popupQuad(4));
    decoration->parentAnchor = LEFT | TOP;
    const Vector decorationAt = getRelativeQuadOffset(popupQuad(2), popupQuad(4));
    decoration->x = decorationAt.x;
    decoration->y = decorationAt.y;

    VBox* column = VBox::alloc();
    column->initWithOffsetAlignWidth(-25, HCENTER, w);
    column->autorelease();
    column->anchor = HCENTER | TOP;
    column->parentAnchor = HCENTER | TOP;
    column->y = getRelativeQuadOffset(popupQuad(2), popupQuad(11)).y;
    column->x = 0;

    // The fraction is cut off, and both texts get the same whole width.
    const float tw = static_cast<float>(static_cast<int>(getQuadSize(popupQuad(12)).x));
    Text* title = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, play::tableString(33), HCENTER, tw);
    title->anchor = CENTER;
    title->parentAnchor = LEFT | TOP;
    column->addChild(title);
    Text* text = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, play::tableString(34), HCENTER, tw);
    text->anchor = HCENTER | TOP;
    text->parentAnchor = LEFT | TOP;
    text->color = BROWN_TEXT;
    column->addChild(text);
    Image* picture = Image::createWithQuad(popupQuad(1));
    column->addChild(picture);
    // The picture is moved down after the column has placed it, so the column's height has to grow
    // by the same amount; otherwise the frame computed next would come out too short by dy.
    const float dy = getRelativeQuadOffset(popupQuad(11), popupQuad(1)).y;
    picture->y += dy;
    column->height += dy;

    // The frame has to reach below the column by the height of quad 0: a column at y 60 that is
    // 500 high, with a quad of 40, gives 600.
    VRLPopup::initWithHeight(column->y + column->height + getQuadSize(popupQuad(0)).y);
    anchor = CENTER;
    parentAnchor = CENTER;

    // The popup is the button's delegate, so the press comes back to it with id 0. One quad serves
    // both the up and the down state.
    Button* close = Factory::createButton(RES_ID_MENU_POPUP, popupQuad(10), popupQuad(10), 0, this, false, 1.0f);
    close->anchor = LEFT | TOP;
    close->parentAnchor = LEFT | TOP;
    const Vector closeAt = getRelativeQuadOffset(popupQuad(2), popupQuad(10));
    close->x = closeAt.x;
    close->y = closeAt.y;
    addChild(close);
    addChild(decoration);
    addChild(column);
    playTimeline(0);
    return this;
}
