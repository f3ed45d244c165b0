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

namespace {

constexpr int SET_IMG_MENU_POPUP = 343;
constexpr int FONT_BIG = 353;
constexpr int FONT_SMALL = 354;
constexpr RGBAColor BROWN_TEXT{54 / 255.0f, 35 / 255.0f, 18 / 255.0f, 1};

int q(int index)
{
    return Factory::quad(SET_IMG_MENU_POPUP, index);
}

} // namespace

ResultPopup* ResultPopup::create()
{
    ResultPopup* popup = ResultPopup::alloc()->init();
    popup->autorelease();
    return popup;
}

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
    const float w = 0.7f * getQuadSize(q(1)).x;

    Image* decoration = Image::createWithQuad(q(4));
    decoration->parentAnchor = LEFT | TOP;
    const Vector decorationAt = getRelativeQuadOffset(q(2), q(4));
    decoration->x = decorationAt.x;
    decoration->y = decorationAt.y;

    VBox* column = VBox::alloc();
    column->initWithOffsetAlignWidth(-25, HCENTER, w);
    column->autorelease();
    column->anchor = HCENTER | TOP;
    column->parentAnchor = HCENTER | TOP;
    column->y = getRelativeQuadOffset(q(2), q(11)).y;
    column->x = 0;

    const float tw = static_cast<float>(static_cast<int>(getQuadSize(q(12)).x));
    Text* title = Text::createWithFontStringAlignandWidth(FONT_BIG, play::tableString(33), HCENTER, tw);
    title->anchor = CENTER;
    title->parentAnchor = LEFT | TOP;
    column->addChild(title);
    Text* text = Text::createWithFontStringAlignandWidth(FONT_SMALL, play::tableString(34), HCENTER, tw);
    text->anchor = HCENTER | TOP;
    text->parentAnchor = LEFT | TOP;
    text->color = BROWN_TEXT;
    column->addChild(text);
    Image* picture = Image::createWithQuad(q(1));
    column->addChild(picture);
    const float dy = getRelativeQuadOffset(q(11), q(1)).y;
    picture->y += dy;
    column->height += dy;

    VRLPopup::initWithHeight(column->y + column->height + getQuadSize(q(0)).y);
    anchor = CENTER;
    parentAnchor = CENTER;

    Button* close = Factory::createButton(SET_IMG_MENU_POPUP, q(10), q(10), 0, this, false, 1.0f);
    close->anchor = LEFT | TOP;
    close->parentAnchor = LEFT | TOP;
    const Vector closeAt = getRelativeQuadOffset(q(2), q(10));
    close->x = closeAt.x;
    close->y = closeAt.y;
    addChild(close);
    addChild(decoration);
    addChild(column);
    playTimeline(0);
    return this;
}
