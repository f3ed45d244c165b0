/*
 * Checks how an element's x, y, size and anchors become the top left corner in drawX and drawY. On
 * an axis with a parent anchor the rule is parent corner + parent anchor point + own position −
 * own anchor point. calculateTopLeft reads the parent's drawX and drawY as they stand, so a parent
 * has to be laid out before its children. Growing to the children's bounds and parsing anchor
 * names are covered as well.
 */
#include <gtest/gtest.h>

#include "framework/YString.h"
#include "graphics/element/BaseElement.h"

namespace {

// One row of the anchor table; the text is printed when the row fails.
struct LayoutCase {
    const char* what;
    // -1 means no parent anchor: the element is placed from its own x and y.
    int8_t parentAnchor;
    int8_t anchor;
    float expectedX;
    float expectedY;
};

// Parent laid out at (100, 50), 200 × 80; child at (10, 20), 40 × 30. A child's drawX/drawY
// start at (777, 888) so that an axis without a parent-anchor bit shows.
const LayoutCase layoutCases[] = {
    {"no parent anchor ignores the parent", -1, LEFT | TOP, 10, 20},
    {"left top", LEFT | TOP, LEFT | TOP, 110, 70},
    {"parent centre", HCENTER | VCENTER, LEFT | TOP, 210, 110},
    {"parent right bottom", RIGHT | BOTTOM, LEFT | TOP, 310, 150},
    {"centre on centre", CENTER, CENTER, 190, 95},
    {"own right bottom", LEFT | TOP, RIGHT | BOTTOM, 70, 40},
    {"left wins over right", LEFT | RIGHT | TOP | BOTTOM, LEFT | RIGHT | TOP | BOTTOM, 110, 70},
    {"custom parent point", CUSTOM, LEFT | TOP, 115, 76},
    {"custom own point", LEFT | TOP, CUSTOM, 107, 66},
    {"only a vertical bit keeps drawX", TOP, LEFT | TOP, 777, 70},
    {"only a horizontal bit keeps drawY", LEFT, LEFT | TOP, 110, 888},
    {"no own bits subtract nothing", LEFT | TOP, 0, 110, 70},
};

// Centre on centre, for example, gives x = 100 + 100 + 10 − 20 = 190 and y = 50 + 40 + 20 − 15 =
// 95.
TEST(ElementLayout, AnchorsPlaceTheTopLeftCorner)
{
    BaseElement* parent = BaseElement::create();
    // The parent's corner is written directly, so its own layout plays no part in the results.
    parent->drawX = 100;
    parent->drawY = 50;
    parent->width = 200;
    parent->height = 80;
    for (const LayoutCase& c : layoutCases) {
        BaseElement* child = BaseElement::create();
        parent->addChild(child);
        child->x = 10;
        child->y = 20;
        child->width = 40;
        child->height = 30;
        // These points count just for CUSTOM, yet they are set in every row so that a wrong use
        // shows. A custom parent point gives x = 100 + 5 + 10 = 115, a custom own point 100 + 10 −
        // 3 = 107.
        child->parentAnchorX = 5;
        child->parentAnchorY = 6;
        child->anchorX = 3;
        child->anchorY = 4;
        child->parentAnchor = c.parentAnchor;
        child->anchor = c.anchor;
        child->drawX = 777;
        child->drawY = 888;
        calculateTopLeft(child);
        EXPECT_EQ(c.expectedX, child->drawX) << c.what;
        EXPECT_EQ(c.expectedY, child->drawY) << c.what;
        parent->removeChild(child);
    }
}

TEST(ElementLayout, CentreAnchorWithoutParentAnchorAndAMissingAxis)
{
    BaseElement* e = BaseElement::create();
    e->width = 40;
    e->height = 20;
    e->anchor = CENTER;
    calculateTopLeft(e);
    // Half the size is subtracted from position 0: 40 / 2 = 20 and 20 / 2 = 10.
    EXPECT_EQ(-20, e->drawX);
    EXPECT_EQ(-10, e->drawY);

    // With only TOP as parent anchor, moving x leaves drawX where it was.
    BaseElement* parent = BaseElement::create();
    parent->drawX = 100;
    parent->drawY = 50;
    BaseElement* child = BaseElement::create();
    parent->addChild(child);
    child->parentAnchor = TOP;
    child->drawX = 3;
    child->x = 10;
    calculateTopLeft(child);
    child->x = 60;
    calculateTopLeft(child);
    // drawX keeps the 3 written by hand, while drawY follows the parent: 50 + 0.
    EXPECT_EQ(3, child->drawX);
    EXPECT_EQ(50, child->drawY);
}

TEST(ElementLayout, RecursiveLayoutComputesTheParentFirst)
{
    BaseElement* parent = BaseElement::create();
    parent->x = 100;
    parent->y = 50;
    BaseElement* child = BaseElement::create();
    parent->addChild(child);
    child->setAnchors(LEFT | TOP);
    child->x = 10;
    // The parent's drawX has not been computed yet; laying out the child alone would miss the
    // parent's x of 100.
    calculateTopLeftRecursively(child);
    EXPECT_EQ(110, child->drawX);
    EXPECT_EQ(50, child->drawY);
}

TEST(ElementLayout, SizeToChildrenBoundsGrowsWithoutMoving)
{
    BaseElement* e = BaseElement::create();
    e->x = 100;
    e->y = 100;
    e->width = 50;
    e->height = 40;
    BaseElement* left = BaseElement::create();
    left->setAnchors(LEFT | TOP);
    left->x = -30;
    left->width = 10;
    left->height = 10;
    BaseElement* low = BaseElement::create();
    low->setAnchors(LEFT | TOP);
    low->y = 35;
    low->width = 10;
    low->height = 20;
    e->addChildwithID(left, 0);
    e->addChildwithID(low, 2); // slot 1 stays empty
    // Across, the children and the element span −30 to 50, which is 80; down, they span 0 to 35 +
    // 20 = 55. The walk over the children must cope with the empty slot.
    e->setSizeToChildrenBounds();
    EXPECT_EQ(80, e->width);
    EXPECT_EQ(55, e->height);
    // The growth to the left widens the element but must not shift its position.
    EXPECT_EQ(100, e->x);
    EXPECT_EQ(100, e->drawX);
}

TEST(ElementLayout, AlignmentStrings)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"LEFT|TOP", LEFT | TOP},
        {"CENTER", CENTER},
        {"HCENTER,BOTTOM", HCENTER | BOTTOM},
        {"RIGHT VCENTER", RIGHT | VCENTER},
        {"LEFT RIGHT", LEFT},          // the earlier test wins
        {"CUSTOM LEFT TOP", CUSTOM},   // CUSTOM alone
        {"CENTER TOP", TOP},           // "CENTER" counts only as the whole string
        {"", 0},
        {"top", 0},                    // words are upper case
    };
    for (const auto& c : cases) {
        YString* s = YString::createWithAscii(c.text, -1);
        // Names are found inside the text whatever separates them. CENTER has to match as a whole,
        // since HCENTER and VCENTER contain it too.
        EXPECT_EQ(c.expected, BaseElement::parseAlignmentString(s)) << '"' << c.text << '"';
    }
}

} // namespace
