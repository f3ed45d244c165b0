// The transform and colour an element pushes, read from the drawing state while it draws (no GL
// needed: an element without a blending mode makes no GL call of its own).
#include <gtest/gtest.h>

#include "ElementFixtures.h"
#include "graphics/YGLBatch.h"

namespace {

using elementtest::RecordingElement;

class ElementTransform : public ::testing::Test {
protected:
    void SetUp() override { YGLBatch::setDefaultProjectionAndColor(); }
    void TearDown() override
    {
        // Every push of a draw is popped again: the base entries are back on top.
        Matrix3x3 m = YGLBatch::getMatrix();
        Matrix3x3 id = matrixIdentity();
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(id.m[i], m.m[i]) << "matrix element " << i << " after drawing";
        RGBAColor c = YGLBatch::getColor();
        EXPECT_EQ(1, c.r);
        EXPECT_EQ(1, c.a);
    }
};

void expectMaps(const Matrix3x3& m, Vector from, Vector to, const char* what)
{
    Vector p = matrixTransformPoint(m, from);
    EXPECT_NEAR(to.x, p.x, 1e-4) << what << ": x of (" << from.x << ", " << from.y << ")";
    EXPECT_NEAR(to.y, p.y, 1e-4) << what << ": y of (" << from.x << ", " << from.y << ")";
}

TEST_F(ElementTransform, TransformCases)
{
    const struct {
        const char* what;
        float x, y, w, h;
        float rotation, scaleX, scaleY, skewX, translateX, rcx;
        Vector from, to;
    } cases[] = {
        {"no transform", 5, 5, 10, 10, 0, 1, 1, 0, 0, 0, {3, 4}, {3, 4}},
        {"translation only", 0, 0, 10, 10, 0, 1, 1, 0, 10, 0, {0, 0}, {10, 0}},
        // The translation is applied inside the rotation: it moves the content down the screen.
        {"rotation 90 turns the translation", 0, 0, 0, 0, 90, 1, 1, 0, 10, 0, {0, 0}, {0, 10}},
        // Scale first, then rotation, both about the centre (110, 105).
        {"rotation and scale about the centre", 100, 100, 20, 10, 90, 2, 2, 0, 0, 0, {100, 100}, {120, 85}},
        {"scale keeps the centre", 100, 100, 20, 10, 0, 3, 0.5f, 0, 0, 0, {110, 105}, {110, 105}},
        {"scale about the centre", 100, 100, 20, 10, 0, 3, 0.5f, 0, 0, 0, {100, 100}, {80, 102.5f}},
        // The rotation centre moved 10 to the right: the centre of turning is (120, 105).
        {"rotation centre offset", 100, 100, 20, 10, 180, 1, 1, 0, 0, 10, {120, 105}, {120, 105}},
        {"rotation about an offset centre", 100, 100, 20, 10, 180, 1, 1, 0, 0, 10, {100, 100}, {140, 110}},
        // skewX 45: (x, y) about the centre becomes (x − y sin 45, y cos 45).
        {"skew", 0, 0, 0, 0, 0, 1, 1, 45, 0, 0, {0, 10}, {-7.0710678f, 7.0710678f}},
        // Uneven scale, then rotation: (−10, −5) from the centre scales to (−20, −5) and turns
        // to (5, −20); turning first would give (120, 95).
        {"uneven scale before rotation", 100, 100, 20, 10, 90, 2, 1, 0, 0, 0, {100, 100}, {115, 85}},
        // Skew, then rotation: (0, 10) skews to (−7.07, 7.07) and turns to (−7.07, −7.07).
        {"skew before rotation", 0, 0, 0, 0, 90, 1, 1, 45, 0, 0, {0, 10}, {-7.0710678f, -7.0710678f}},
    };
    for (const auto& c : cases) {
        RecordingElement* e = RecordingElement::create();
        e->x = c.x;
        e->y = c.y;
        e->width = c.w;
        e->height = c.h;
        e->rotation = c.rotation;
        e->scaleX = c.scaleX;
        e->scaleY = c.scaleY;
        e->skewX = c.skewX;
        e->translateX = c.translateX;
        e->rotationCenterX = c.rcx;
        e->draw();
        expectMaps(e->drawnMatrix, c.from, c.to, c.what);
    }
}

TEST_F(ElementTransform, ChildrenDrawInsideTheParentsTransformUnlessTold)
{
    RecordingElement* parent = RecordingElement::create();
    parent->translateX = 10;
    RecordingElement* child = RecordingElement::create();
    child->setAnchors(LEFT | TOP);
    child->rotation = 90; // about its centre: the point (0, 0) of a 0 × 0 child
    parent->addChild(child);

    parent->draw();
    // Child first (rotation about (0, 0)), then the parent's translation.
    expectMaps(child->drawnMatrix, {1, 0}, {10, 1}, "inside the parent");

    parent->passTransformationsToChildren = false;
    parent->draw();
    expectMaps(child->drawnMatrix, {1, 0}, {0, 1}, "outside the parent");
}

TEST_F(ElementTransform, ColourIsPremultipliedAndMultipliedDownTheTree)
{
    RecordingElement* parent = RecordingElement::create();
    parent->color = RGBAColor{1, 0.5f, 0.5f, 0.5f};
    RecordingElement* child = RecordingElement::create();
    RecordingElement* plain = RecordingElement::create();
    plain->color = RGBAColor{1, 1, 1, 0.5f};
    plain->premultiplyColor = false;
    parent->addChild(child);
    parent->addChild(plain);

    parent->draw();
    const struct {
        const char* what;
        RGBAColor seen;
        RGBAColor expected;
    } cases[] = {
        {"parent", parent->drawnColor, {0.5f, 0.25f, 0.25f, 0.5f}},
        {"white child", child->drawnColor, {0.5f, 0.25f, 0.25f, 0.5f}},
        {"child without premultiplying", plain->drawnColor, {0.5f, 0.25f, 0.25f, 0.25f}},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.expected.r, c.seen.r) << c.what;
        EXPECT_FLOAT_EQ(c.expected.g, c.seen.g) << c.what;
        EXPECT_FLOAT_EQ(c.expected.b, c.seen.b) << c.what;
        EXPECT_FLOAT_EQ(c.expected.a, c.seen.a) << c.what;
    }

    parent->passColorToChildren = false;
    parent->draw();
    EXPECT_FLOAT_EQ(1, child->drawnColor.g);
    EXPECT_FLOAT_EQ(1, child->drawnColor.a);
}

TEST_F(ElementTransform, InvisibleChildrenAreNotDrawn)
{
    RecordingElement* parent = RecordingElement::create();
    RecordingElement* hidden = RecordingElement::create();
    hidden->visible = false;
    parent->addChildwithID(hidden, 1);
    parent->draw();
    EXPECT_EQ(0, hidden->drawCount);
    EXPECT_EQ(1, parent->drawCount);
}

// Changes its own transform while drawing its content.
class SelfTurningElement : public BaseElement {
public:
    Y_OBJECT_ALLOC(SelfTurningElement)
    void draw() override
    {
        preDraw();
        rotation = rotation == 0 ? 30.0f : 0.0f;
        postDraw();
    }
};

TEST_F(ElementTransform, PostDrawPopsWhatPreDrawPushedEvenWhenFieldsChange)
{
    // Starts without a matrix and gains a rotation mid-draw, then the other way round: either
    // way the stack stays balanced (TearDown checks it).
    SelfTurningElement* e = SelfTurningElement::alloc();
    e->init();
    RecordingElement* sibling = RecordingElement::create();
    BaseElement* root = BaseElement::create();
    root->translateX = 5;
    root->addChild(e);
    root->addChild(sibling);
    root->draw();
    root->draw();
    expectMaps(sibling->drawnMatrix, {0, 0}, {5, 0}, "sibling after a self-turning element");
    e->release();
}

TEST_F(ElementTransform, TouchMatrixIsCapturedOnlyWithSelfTouch)
{
    RecordingElement* parent = RecordingElement::create();
    parent->translateX = 7;
    RecordingElement* self = RecordingElement::create();
    self->touchMode |= YTOUCH_SELF;
    RecordingElement* other = RecordingElement::create();
    parent->addChild(self);
    parent->addChild(other);
    parent->draw();
    expectMaps(self->touchMatrix, {1, 1}, {8, 1}, "self touch");
    for (float v : other->touchMatrix.m)
        EXPECT_EQ(0, v) << "an element without YTOUCH_SELF keeps an all-zero touch matrix";
}

// A run without painting lays the tree out as a draw does, so a button finds its touches: the same
// top-left and touch matrix, through a scaled parent that passes its transform on or not, and
// nothing for what is hidden.
TEST_F(ElementTransform, AnUndrawnLayoutPlacesAndMapsTouchesAsADrawDoes)
{
    for (bool pass : {true, false}) {
        BaseElement* fresh[2] = {};
        BaseElement* drawn[2] = {};
        for (int k = 0; k < 2; k++) {
            RecordingElement* parent = RecordingElement::create();
            parent->x = 40;
            parent->y = 30;
            parent->width = 200;
            parent->height = 100;
            parent->scaleX = parent->scaleY = 2;
            parent->passTransformationsToChildren = pass;
            RecordingElement* button = RecordingElement::create();
            button->touchMode |= YTOUCH_SELF;
            button->x = 10;
            button->y = 5;
            button->parentAnchor = TOP | RIGHT;
            button->anchor = CENTER;
            button->width = button->height = 20;
            parent->addChild(button);
            RecordingElement* hidden = RecordingElement::create();
            hidden->touchMode |= YTOUCH_SELF;
            hidden->visible = false;
            parent->addChild(hidden);
            if (k == 0)
                parent->draw();
            else
                parent->layOutUndrawn();
            drawn[k] = button;
            fresh[k] = hidden;
        }
        EXPECT_EQ(drawn[0]->drawX, drawn[1]->drawX) << "pass " << pass;
        EXPECT_EQ(drawn[0]->drawY, drawn[1]->drawY) << "pass " << pass;
        for (int i = 0; i < 9; i++)
            EXPECT_FLOAT_EQ(drawn[0]->touchMatrix.m[i], drawn[1]->touchMatrix.m[i]) << "pass " << pass << " " << i;
        for (float v : fresh[1]->touchMatrix.m)
            EXPECT_EQ(0, v) << "a hidden element is not laid out";
    }
}

} // namespace
