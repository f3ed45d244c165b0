// Horizontal and vertical boxes: where they put their children and how long they grow.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetFixtures.h"
#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "graphics/widgets/HBox.h"
#include "graphics/widgets/VBox.h"
#include "support/XmlNodes.h"

namespace {

using testsupport::xmlNode;

using widgettest::sizedElement;

// One table row serves both directions: lengths and places match by index and run along the box,
// whichever axis that is.
struct BoxCase {
    const char* name;
    bool vertical;
    int align;
    std::vector<float> lengths; // of the children along the box
    std::vector<float> places;  // their positions along the box
    float boxLength;
    int anchors; // given to every child; -1: left as they were
};

TEST(LayoutBoxes, PlaceChildrenOneAfterAnother)
{
    // A child starts where the one before it ended plus the gap of 10, and no gap follows the
    // last. For 20, 5 and 15 that gives 0, 20 + 10 = 30 and 30 + 5 + 10 = 45, and a length of 60.
    // An alignment that belongs to the other axis leaves the child's anchors alone.
    const std::vector<BoxCase> cases = {
        {"row of 30 and 40 with a gap of 10", false, TOP, {30, 40}, {0, 40}, 80, LEFT | TOP},
        {"row aligned to the bottom", false, BOTTOM, {30, 40}, {0, 40}, 80, LEFT | BOTTOM},
        {"row centred", false, VCENTER, {30}, {0}, 30, LEFT | VCENTER},
        {"row with an alignment of the other axis", false, LEFT, {30, 40}, {0, 40}, 80, -1},
        {"column of 20, 5 and 15", true, LEFT, {20, 5, 15}, {0, 30, 45}, 60, LEFT | TOP},
        {"column aligned right", true, RIGHT, {20}, {0}, 20, RIGHT | TOP},
        {"column centred", true, HCENTER, {20, 20}, {0, 30}, 50, HCENTER | TOP},
    };
    for (const BoxCase& c : cases) {
        // Both kinds of box are handled through LinearBox after this, so the loop fills and checks
        // them with the same code.
        LinearBox* b;
        if (c.vertical) {
            VBox* v = VBox::allocAndAutorelease()->initWithOffsetAlignWidth(10, c.align, 70);
            EXPECT_EQ(70, v->width) << c.name;
            b = v;
        } else {
            HBox* h = HBox::allocAndAutorelease()->initWithOffsetAlignHeight(10, c.align, 70);
            EXPECT_EQ(70, h->height) << c.name;
            b = h;
        }
        EXPECT_EQ(0, c.vertical ? b->height : b->width) << c.name << ": an empty box has no length";
        std::vector<BaseElement*> kids;
        for (float len : c.lengths) {
            BaseElement* child = c.vertical ? sizedElement(25, len) : sizedElement(len, 25);
            // Adding is enough to place the child and lengthen the box; updateChildrenPosition is
            // not called in this test.
            b->addChild(child);
            kids.push_back(child);
        }
        for (size_t i = 0; i < kids.size(); i++) {
            EXPECT_EQ(c.places[i], c.vertical ? kids[i]->y : kids[i]->x) << c.name << ", child " << i;
            // The untouched defaults differ: anchor is LEFT | TOP while parentAnchor is −1, so the
            // two checks below can't share one expected value.
            const int anchor = c.anchors == -1 ? LEFT | TOP : c.anchors; // -1: the defaults stay
            EXPECT_EQ(anchor, kids[i]->anchor) << c.name << ", child " << i;
            EXPECT_EQ(c.anchors, kids[i]->parentAnchor) << c.name << ", child " << i;
        }
        EXPECT_EQ(c.boxLength, c.vertical ? b->height : b->width) << c.name;
    }
}

TEST(LayoutBoxes, ABottomAlignedChildSitsOnTheBoxsBottomEdge)
{
    HBox* row = HBox::allocAndAutorelease()->initWithOffsetAlignHeight(0, BOTTOM, 100);
    row->y = 50;
    BaseElement* child = sizedElement(30, 40);
    row->addChild(child);
    // The row is worked out before the child, whose drawn position builds on it: the bottom edge
    // is 50 + 100 = 150, which puts the child's drawY at 110.
    calculateTopLeft(row);
    calculateTopLeft(child);
    EXPECT_EQ(150, child->drawY + child->height);
}

TEST(LayoutBoxes, UpdateChildrenPositionAllowsForScaledChildren)
{
    HBox* row = HBox::allocAndAutorelease()->initWithOffsetAlignHeight(10, TOP, 100);
    BaseElement* scaled = sizedElement(40, 20);
    BaseElement* plain = sizedElement(30, 20);
    row->addChild(scaled);
    row->addChild(plain);
    // The scale changes after both children were placed at full size, so the positions are out of
    // step until the update below.
    scaled->setScale(0.5f);
    row->updateChildrenPosition();
    // Scaling 40 by 0.5 about the centre leaves 10 empty on either side, and x = −10 moves the
    // visible part to 0. The plain child follows at 20 + 10 = 30, and the row is 20 + 10 + 30 = 60
    // wide.
    EXPECT_EQ(-10, scaled->x) << "the visible left edge of a child scaled about its centre at 0";
    EXPECT_EQ(30, plain->x) << "after the scaled child's visible 20 and the gap";
    EXPECT_EQ(60, row->width);
    EXPECT_EQ(-5, scaled->y);
    row->updateChildrenPosition();
    EXPECT_EQ(-10, scaled->x) << "the position along the row does not drift";
    EXPECT_EQ(-10, scaled->y) << "a top-aligned child's correction is added again by every call";

    VBox* column = VBox::allocAndAutorelease()->initWithOffsetAlignWidth(0, RIGHT, 100);
    BaseElement* tall = sizedElement(20, 40);
    column->addChild(tall);
    tall->setScale(0.5f);
    column->updateChildrenPosition();
    EXPECT_EQ(-10, tall->y);
    // The width of 20 shrinks to 10, leaving 5 on either side, so moving right by 5 brings the
    // visible edge back to the box's right edge.
    EXPECT_EQ(5, tall->x) << "a right-aligned child moves right by its scale gap";
    EXPECT_EQ(20, column->height);
}

TEST(LayoutBoxes, RemovingAllChildrenStartsAgainAtZero)
{
    VBox* column = VBox::allocAndAutorelease()->initWithOffsetAlignWidth(5, LEFT, 100);
    column->addChild(sizedElement(10, 30));
    // This must reset the running position as well as drop the children; otherwise the next child
    // would land at 30 + 5 = 35.
    column->removeAllChildren();
    BaseElement* next = sizedElement(10, 30);
    column->addChild(next);
    EXPECT_EQ(0, next->y);
    EXPECT_EQ(30, column->height);

    HBox* row = HBox::allocAndAutorelease()->initWithOffsetAlignHeight(5, TOP, 100);
    row->addChild(sizedElement(30, 10));
    row->removeAllChildren();
    next = sizedElement(30, 10);
    row->addChild(next);
    EXPECT_EQ(0, next->x);
}

TEST(LayoutBoxes, EmptyBoxesAndEmptySlots)
{
    HBox* row = HBox::allocAndAutorelease()->initWithOffsetAlignHeight(10, TOP, 100);
    row->updateChildrenPosition();
    EXPECT_EQ(0, row->width);
    row->addChild(nullptr);
    EXPECT_EQ(0, row->width);
    // Id 2 leaves lower ids without a child, so the update has to step over nulls. They must not
    // add a gap either, or the width would come out above 30.
    row->addChildwithID(sizedElement(30, 10), 2);
    row->updateChildrenPosition();
    EXPECT_EQ(30, row->width) << "empty slots are skipped";
}

TEST(LayoutBoxes, FromXML)
{
    HBox* row = HBox::createFromXML(xmlNode({{"offset", "5"}, {"align", "BOTTOM"}, {"width", "50"}}));
    EXPECT_EQ(50, row->height) << "a row takes its height from the attribute \"width\"";
    EXPECT_EQ(5, row->offset);
    EXPECT_EQ(BOTTOM, row->align);

    VBox* column = VBox::createFromXML(xmlNode({{"offset", "2"}, {"align", "HCENTER"}, {"width", "80"}}));
    EXPECT_EQ(80, column->width);
    EXPECT_EQ(2, column->offset);
    EXPECT_EQ(HCENTER, column->align);

    HBox* bare = HBox::createFromXML(xmlNode({}));
    // Missing attributes read as 0 and do not make the creation fail.
    EXPECT_EQ(0, bare->height);
    EXPECT_EQ(0, bare->align);
    // A null node still yields a box.
    EXPECT_NE(nullptr, HBox::createFromXML(nullptr));
}

} // namespace
