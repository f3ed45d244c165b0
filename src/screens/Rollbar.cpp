/*
 * Turns one number, offset, into both the rows on screen and the age that is read. Touches and
 * update change it, while draw and selectedIndex derive their row from it, so the two formulas
 * must stay in step. In the list's range offset is negative, and raising it brings items of a
 * lower index to the centre. The rows and the selector are not in the child list, so init retains
 * them, dealloc releases them, and update and draw reach the rows by hand.
 */
#include "screens/Rollbar.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/YString.h"
#include "framework/native/DateTime.h"
#include "graphics/Drawing.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "resources/Catalogue.h"

namespace {

constexpr int LAYOUT = 5;

constexpr int quad(int index)
{
    return (LAYOUT << 16) | index;
}

Text* makeItem(const char* label)
{
    Text* t = Text::createWithFontandString(RES_ID_BIG_FONT, YString::createWithUtf8(label, -1));
    t->setAnchors(CENTER);
    t->parentAnchor = CENTER;
    return t;
}

// A blank row with an arrow that pulses; the up arrow is the down one mirrored.
Text* makeArrowItem(bool up)
{
    Text* t = makeItem(" ");
    Image* arrow = Image::createWithQuad(quad(2));
    arrow->setAnchors(CENTER);
    arrow->parentAnchor = CENTER;
    arrow->scaleY = up ? -1.0f : 1.0f;
    Timeline* pulse = Timeline::createWithMaxKeyFramesOnTrack(2);
    pulse->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0.8f}));
    pulse->addKeyFrame(makeColorKeyFrame(0.3f, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0.3f}));
    // Runs the two key frames forwards and backwards, so the alpha goes from 0.8 to 0.3 in 0.3
    // seconds and back again without a jump.
    pulse->setTimelineLoopType(LOOP_PING_PONG);
    arrow->addAndPlayTimeline(pulse);
    t->addChild(arrow);
    return t;
}

bool inside(const BaseElement* e, float x, float y)
{
    return x >= e->drawX && x <= e->drawX + e->width && y >= e->drawY && y <= e->drawY + e->height;
}

} // namespace

Rollbar* Rollbar::create()
{
    Rollbar* r = alloc();
    r->init();
    r->autorelease();
    return r;
}

Rollbar* Rollbar::init()
{
    BaseElement::init();
    const Vector frameSize = getQuadSize(quad(0));
    BaseElement* frame = BaseElement::create();
    frame->setAnchors(LEFT | TOP);
    frame->parentAnchor = LEFT | TOP;
    Image* left = Image::createWithQuad(quad(0));
    left->setAnchors(LEFT | TOP);
    left->parentAnchor = LEFT | TOP;
    Image* right = Image::createWithQuad(quad(0));
    right->setAnchors(RIGHT | TOP);
    right->parentAnchor = RIGHT | TOP;
    right->scaleX = -1;
    frame->addChild(left);
    frame->addChild(right);
    frame->width = width = frameSize.x * 2;
    frame->height = height = frameSize.y;
    addChild(frame);

    // Kept out of the child list so that draw can paint it after the rows; as a child it would be
    // painted by BaseElement::draw, underneath them.
    selector = Image::createWithQuad(quad(4));
    selector->retain();
    selector->parent = this;
    selector->setAnchors(LEFT | TOP);
    selector->parentAnchor = LEFT | TOP;
    selector->setPos(getRelativeQuadOffset(quad(0), quad(4)));

    items.reserve(ITEM_COUNT);
    items.push_back(makeItem(" "));
    items.push_back(makeArrowItem(true));
    const int year = currentYear();
    for (int age = 1; age <= 99; ++age)
        items.push_back(makeItem(std::to_string(year > 0 ? birthYearOf(year, age) : age).c_str()));
    items.push_back(makeArrowItem(false));
    for (Text* t : items) {
        t->retain();
        t->parent = this;
    }

    // An atlas without the row quad would divide by zero; one pixel keeps the roller finite.
    rowHeight = std::max(getQuadSize(quad(3)).y, 1.0f);
    // Rounded up so that a partly covered row counts: a selector 150 high over rows of 40 gives 75
    // / 40 = 1.875, hence 2.
    halfRows = static_cast<int>(std::ceil(selector->height * 0.5f / rowHeight));
    // This value means that no finger is down. The move and up handlers ignore a touch unless
    // lastTouchY is above it, and processTouchUp puts it back.
    lastTouchY = -ScreenSizeMgr::FULL_SCREEN.y;
    previousTouchY = lastTouchY;
    const Vector clipPos = getRelativeQuadOffset(quad(11), quad(1));
    const Vector clipSize = getQuadSize(quad(1));
    clipRect[0] = clipPos.x;
    clipRect[1] = clipPos.y;
    clipRect[2] = clipSize.x;
    clipRect[3] = clipSize.y;
    velocity = 0;
    touchVelocity = 0;
    lastDt = 0;
    isTouching = false;
    offset = previousOffset = startOffset();
    return this;
}

void Rollbar::dealloc()
{
    for (Text* t : items)
        t->release();
    items.clear();
    if (selector)
        selector->release();
    selector = nullptr;
    BaseElement::dealloc();
}

int Rollbar::currentYear()
{
    return YNative::DateTime::getYearFromDoubleForAnalytics(YNative::DateTime::getAsDouble());
}

int Rollbar::birthYearOf(int year, int age)
{
    // Born in year B, a player is year - B or one less this year: the row of an age shows the
    // year that makes the player at least that old, so no child passes the gate as older.
    return year - age - 1;
}

// Equals the lower limit that update pulls back to, so the roller starts at rest. With halfRows 2
// it is -101 rows, which puts item 101, the down arrow, in the centre.
double Rollbar::startOffset() const
{
    return -rowHeight * (1 - halfRows + ITEM_COUNT);
}

void Rollbar::reset(double push)
{
    velocity = push;
    offset = startOffset();
}

// Counts from the row of age 1, two less than the position in items. At -2.4 rows the rounding
// gives -2 and the result 0, age 1; at -2.6 it gives -3 and the result 1, age 2.
int Rollbar::selectedIndex() const
{
    const float rows = static_cast<float>(offset / rowHeight);
    return -2 - static_cast<int>(std::round(rows));
}

int Rollbar::selectedAge() const
{
    const int index = selectedIndex();
    return index >= 0 && index <= 98 ? index + 1 : 0;
}

void Rollbar::update(float dt)
{
    BaseElement::update(dt);
    for (Text* t : items)
        t->update(dt);
    lastDt = dt;
    previousOffset = offset;
    offset += dt * velocity;
    // Signed distance to the nearest row, from minus half a row to plus half. With rows of 40, an
    // offset of -90 leaves 30 above -120, which becomes -10, so the spring adds speed towards -80.
    double m = offset - rowHeight * std::floor(offset / rowHeight);
    if (m > rowHeight / 2.0)
        m -= rowHeight;
    if (!isTouching)
        velocity += m / -3.0;
    // Friction, limited so that a long frame takes away at most 30 percent of the speed and cannot
    // reverse it.
    velocity *= std::max(1.0 - 5.0 * dt, 0.7);
    const double over = offset + halfRows * rowHeight;
    if (over > 0 && !isTouching)
        offset += over * -20.0 * dt;
    const double under = rowHeight * (halfRows - ITEM_COUNT - 1) - offset;
    if (under > 0 && !isTouching)
        offset += under * 20.0 * dt;
}

void Rollbar::draw()
{
    BaseElement::draw();
    glEnable(GL_SCISSOR_TEST);
    setScissorRectangle(clipRect[0], clipRect[1], clipRect[2], clipRect[3]);
    // The cast cuts towards zero, so for a negative offset the shift is zero or upwards: -2.4 rows
    // give t = -2 and a shift of -0.4 row, with item 2 drawn just above the centre.
    const int t = static_cast<int>(offset / rowHeight);
    const float shift = static_cast<float>(offset - rowHeight * t);
    // The rows move up from their places by up to one row, so the window below the centre needs
    // two rows more than the reading of the selection does; the clip cuts what it cannot show.
    for (int p = -1 - halfRows; p <= halfRows + 1; ++p) {
        const int index = p - t;
        if (index < 0 || index >= static_cast<int>(items.size()))
            continue;
        Text* item = items[index];
        item->x = 0;
        item->y = p * rowHeight + shift;
        item->draw();
    }
    glDisable(GL_SCISSOR_TEST);
    selector->draw();
}

bool Rollbar::processTouchDown(float x, float y, int touchIndex)
{
    if (touchIndex > 0 && !getTouchModeValue(YTOUCH_MULTITOUCH))
        return false;
    if (!inside(this, x, y))
        return false;
    lastTouchY = y;
    touchVelocity = 0;
    velocity = 0;
    isTouching = true;
    return true;
}

bool Rollbar::processTouchMove(float x, float y, int touchIndex)
{
    if (touchIndex > 0 && !getTouchModeValue(YTOUCH_MULTITOUCH))
        return false;
    if (!(lastTouchY > -ScreenSizeMgr::FULL_SCREEN.y))
        return false;
    previousTouchY = lastTouchY;
    const double delta = y - lastTouchY;
    lastTouchY = y;
    previousOffset = offset;
    offset += delta;
    // Pixels per second over the last frame; before the first update lastDt is 0 and there is no
    // speed to derive.
    touchVelocity = lastDt > 0 ? delta / lastDt : 0;
    velocity = 0;
    return true;
}

bool Rollbar::processTouchUp(float x, float y, int touchIndex)
{
    if (touchIndex > 0 && !getTouchModeValue(YTOUCH_MULTITOUCH))
        return false;
    isTouching = false;
    if (!(lastTouchY > -ScreenSizeMgr::FULL_SCREEN.y))
        return false;
    // A last move without vertical change stops the roller. After a tap without moves
    // previousTouchY may be left from an earlier gesture, but touchVelocity was zeroed on touch
    // down, so nothing is flung.
    if (previousTouchY != lastTouchY) {
        velocity = 2 * touchVelocity;
    } else {
        touchVelocity = 0;
        velocity = 0;
    }
    lastTouchY = -ScreenSizeMgr::FULL_SCREEN.y;
    return true;
}
