/*
 * Shared building blocks for popups made of boxes, texts and buttons. A caller makes a box, fills
 * it, then hands it to finish or finishBelowHeader, which derive the popup's height from the box,
 * so the box must be complete by then. finish centres the box in the frame; finishBelowHeader
 * hangs it under the header band.
 */
#include "screens/CloudPopupLayout.h"

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "graphics/widgets/VRLPopup.h"
#include "play/Factory.h"

namespace cloudpopups {

namespace {

YString* tableString(int index)
{
    // The table's resource number sits above the low 16 bits. A missing manager or string gives an
    // empty string, so callers never pass null on to a text or button.
    YString* s = resourceMgr ? resourceMgr->getString((363 << 16) | index) : nullptr;
    return s ? s : YString::createWithAscii("", -1);
}

} // namespace

float contentWidth()
{
    return 0.8f * ScreenSizeMgr::SCREEN.x;
}

Text* makeText(int stringIndex)
{
    return Text::createWithFontStringAlignandWidth(FONT, tableString(stringIndex), HCENTER, contentWidth());
}

void shrinkToContentWidth(Text* text)
{
    const float real = text->getRealWidth();
    if (real > contentWidth()) {
        const float factor = contentWidth() / real;
        text->scaleX = factor;
        text->scaleY = factor;
        text->height *= factor;
    }
}

Button* makeButton(int labelIndex, int id, ButtonDelegate* delegate, float scaleX)
{
    return Factory::createIconAndTextButton(BUTTON_ATLAS, Factory::quad(BUTTON_ATLAS, 0), Factory::quad(BUTTON_ATLAS, 1),
                                            -1, tableString(labelIndex), FONT, id, delegate, false, scaleX, -1, -1);
}

VBox* makeBox(float spacing)
{
    VBox* box = VBox::allocAndAutorelease();
    box->initWithOffsetAlignWidth(spacing, HCENTER, contentWidth());
    box->anchor = CENTER;
    box->parentAnchor = CENTER;
    return box;
}

namespace {

void addCloseButton(VRLPopup* popup)
{
    Button* close = Factory::createButton(FRAME_ATLAS, Factory::quad(FRAME_ATLAS, 10), Factory::quad(FRAME_ATLAS, 10), 0,
                                          popup, false, 1.0f);
    close->anchor = LEFT | TOP;
    close->parentAnchor = LEFT | TOP;
    // Takes the corner position from the atlas: where quad 10 lies relative to the frame's quad 2.
    setElementPositionWithRelativeQuadOffset(close, Factory::quad(FRAME_ATLAS, 2), Factory::quad(FRAME_ATLAS, 10));
    popup->addChild(close);
}

} // namespace

void finish(VRLPopup* popup, VBox* outer, float frameFactor)
{
    popup->initWithHeight(frameFactor * outer->height);
    popup->anchor = CENTER;
    popup->parentAnchor = CENTER;
    addCloseButton(popup);
    popup->addChild(outer);
}

float headerHeight()
{
    return getQuadSize(Factory::quad(FRAME_ATLAS, 2)).y;
}

void finishBelowHeader(VRLPopup* popup, VBox* outer, float margin)
{
    // Centred in the whole frame, a tall list would run over the header and the foot.
    const float foot = getQuadSize(Factory::quad(FRAME_ATLAS, 0)).y;
    // With a header of 100, a margin of 20, a box of 560 and a foot of 60 the popup is 760 high.
    // The box runs from 120 to 680, which leaves the margin of 20 above the foot.
    popup->initWithHeight(headerHeight() + margin + outer->height + margin + foot);
    popup->anchor = CENTER;
    popup->parentAnchor = CENTER;
    addCloseButton(popup);
    // Replaces the centring makeBox gave the box; y below is measured from the popup's top edge.
    outer->anchor = HCENTER | TOP;
    outer->parentAnchor = HCENTER | TOP;
    outer->y = headerHeight() + margin;
    popup->addChild(outer);
}

} // namespace cloudpopups
