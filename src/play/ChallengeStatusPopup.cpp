/*
 * Builds the popup that tells how the active challenge stands and lets the player restart or
 * cancel it. The texts are stacked in a box first, because the finished box decides the popup's
 * height; the base class is set up with that height, and then the close button, the box and the
 * two action buttons are added. stateLines() chooses string numbers and arguments, and formatted()
 * turns them into text. Presses come back to onButtonPressed(), which acts on the shared Rewards.
 * Without an active challenge the state lines and the action buttons are left out.
 */
#include "play/ChallengeStatusPopup.h"

#include <cstdio>

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/VBox.h"
#include "play/Factory.h"
#include "progress/Challenge.h"
#include "resources/Catalogue.h"

namespace {

constexpr int SMALL_BUTTON = 340;

int str(int index)
{
    // The string table's resource number sits above the low 16 bits and the index within them, so
    // an index must stay below 65536.
    return (RES_ID_STRINGS << 16) + index;
}

YString* text(int index)
{
    // A missing manager or string becomes an empty text, so callers can use the result without a
    // null check.
    YString* s = resourceMgr ? resourceMgr->getString(str(index)) : nullptr;
    return s ? s : YString::createWithAscii("", -1);
}

// The string's one "%@" or "%d" replaced by the argument; the text as it stands without one.
YString* formatted(int index, const std::string& argument)
{
    std::string pattern = text(index)->asUtf8();
    // An empty argument means there is nothing to fill in, and any mark in the pattern stays as it
    // is.
    if (argument.empty())
        return YString::createFromStdString(pattern);
    // Marks are tried in this order, not by their place in the text, and one replacement ends the
    // search. Each is two characters long, hence the 2: "%d h" with "3" gives "3 h".
    for (const char* mark : {"%@", "%d", "%s"}) {
        const size_t at = pattern.find(mark);
        if (at != std::string::npos)
            return YString::createFromStdString(pattern.replace(at, 2, argument));
    }
    return YString::createFromStdString(pattern);
}

Text* smallText(YString* s, float width)
{
    Text* t = Text::createWithFontStringAlignandWidth(RES_ID_SMALL_FONT, s, HCENTER, width);
    t->color = RGBAColor{0, 0, 0, 1};
    return t;
}

} // namespace

const char* const ChallengeStatusPopup::elementName = "ChallengeStatusPopup";

std::vector<ChallengeStatusPopup::Line> ChallengeStatusPopup::stateLines(Challenge* c)
{
    if (!c)
        return {};
    // A win is tested first and a loss next; progress and time left are worked out for a challenge
    // that is neither.
    if (c->isWin())
        return {{152, ""}, {153, ""}};
    if (c->isLoose())
        return {{145, ""}, {146, ""}};
    // The percent sign travels in the argument, so 40 fills the mark as "40%".
    std::vector<Line> lines = {{147, std::to_string(c->percentCompleted()) + "%"}};
    const int m = c->minutesLeft();
    // Under an hour the line counts minutes, otherwise whole hours with the rest dropped: 59 gives
    // string 148 with "59", 60 gives 149 with "1", 135 gives 149 with "2". A negative value adds
    // no line.
    if (m >= 0 && m < 60)
        lines.push_back({148, std::to_string(m)});
    else if (m >= 60)
        lines.push_back({149, std::to_string(m / 60)});
    return lines;
}

ChallengeStatusPopup* ChallengeStatusPopup::createWithDefaultHeight()
{
    ChallengeStatusPopup* popup = alloc();
    // The 900 has no effect: initWithHeight() ignores its argument and measures the content.
    if (!popup->initWithHeight(900)) {
        // The reference from alloc() must be given up here on failure; on success autorelease()
        // hands it over.
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

ChallengeStatusPopup* ChallengeStatusPopup::initWithHeight(float)
{
    Rewards* rewards = Rewards::sharedRewards();
    Challenge* c = rewards->activeChallenge();
    // Four fifths of the popup quad's width, the width to which the texts are laid out.
    const float w = 0.8f * getQuadSize(Factory::quad(RES_ID_MENU_POPUP, 1)).x;

    VBox* box = VBox::alloc();
    box->initWithOffsetAlignWidth(-40, HCENTER, ScreenSizeMgr::SCREEN.x);
    box->autorelease();
    box->setAnchors(CENTER);

    box->addChild(Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, text(144), HCENTER, w));
    // Widens the gap under the title, so it has to stand between adding the title and adding the
    // description.
    box->nextPosition += 10;
    YString* description = rewards->getActiveChallengeDescription();
    box->addChild(smallText(description ? description : YString::createWithAscii("", -1), w));
    for (const Line& line : stateLines(c))
        box->addChild(smallText(formatted(line.string, line.argument), w));
    Text* date = smallText(formatted(151, c ? c->getExpirationDate()->asUtf8() : std::string()), w);
    // Raised before the box receives the date, so the box gets it with the extra space included.
    date->height += 20;
    box->addChild(date);

    // Leaves 100 beyond the stacked texts, up to the full screen: a box of 500 asks for 600.
    float height = box->height + 100;
    if (height > ScreenSizeMgr::FULL_SCREEN.y)
        height = ScreenSizeMgr::FULL_SCREEN.y;
    // Named with its class, because an unqualified call would enter this override again. The box
    // is autoreleased, so a failure here leaves nothing to free.
    if (!VRLPopup::initWithHeight(height))
        return nullptr;
    setAnchors(CENTER);
    const int closeQuad = Factory::quad(RES_ID_MENU_POPUP, 10);
    Button* close = Factory::createButton(RES_ID_MENU_POPUP, closeQuad, closeQuad, BUTTON_CLOSE, this, false, 1.0f);
    close->setAnchors(LEFT | TOP);
    // The button's place is the offset between two quads of the popup's atlas, so it follows the
    // artwork.
    close->setPos(getRelativeQuadOffset(Factory::quad(RES_ID_MENU_POPUP, 2), closeQuad));
    addChild(close);
    addChild(box);

    // A won challenge has nothing to restart or cancel; a lost one still gets both buttons.
    if (c && !c->isWin()) {
        Button* buttons[2];
        // Labels and ids are matched by position: string 150 restarts and string 40 cancels.
        const int labels[2] = {150, 40};
        const int ids[2] = {BUTTON_RESTART, BUTTON_CANCEL};
        for (int i = 0; i < 2; ++i) {
            buttons[i] = Factory::createIconAndTextButton(SMALL_BUTTON, Factory::quad(SMALL_BUTTON, 0),
                                                          Factory::quad(SMALL_BUTTON, 1), -1, text(labels[i]),
                                                          RES_ID_BIG_FONT, ids[i], this, false, 0.6f, -1, -1);
            buttons[i]->setTouchIncreaseLeftRightTopBottom(0, 0, 15, 15);
        }
        HBox* row = HBox::alloc();
        // The row takes its height from a button, so the buttons have to be made first.
        row->initWithOffsetAlignHeight(0, VCENTER, buttons[1]->height);
        row->autorelease();
        row->addChild(buttons[0]);
        row->addChild(buttons[1]);
        row->y -= 20;
        row->anchor = CENTER;
        row->parentAnchor = BOTTOM | HCENTER;
        addChild(row);
    }
    setName(YString::createWithAscii(elementName, -1));
    return this;
}

void ChallengeStatusPopup::onButtonPressed(int id)
{
    Rewards* rewards = Rewards::sharedRewards();
    if (id == BUTTON_RESTART) {
        // The challenge may have ended while the popup was open, so it is checked again before
        // use; the popup closes either way.
        if (rewards->isChallengeActive())
            rewards->activeChallenge()->restart();
        hidePopup();
    } else if (id == BUTTON_CANCEL) {
        rewards->cancelChallenge();
        hidePopup();
    } else {
        // Other ids, the close button's among them, are left to the base class.
        VRLPopup::onButtonPressed(id);
    }
}
