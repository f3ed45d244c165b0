// The rules read what the last draw left (an element's top-left, a rope's stretch level); a run
// that paints nothing must play the same. 600 steps at 1/60 s of elements driven by their movers
// and box-tested each step, and of a rope pulled taut and then cut beside a chain, traced bit for
// bit: drawn on a headless canvas, drawn with the GL draw calls as no-ops, and with the
// draw-time state computed without drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/GameObject.h"
#include "game/physics/Bungee.h"
#include "graphics/element/ElementFixtures.h"
#include "support/CanvasTest.h"
#include "support/FixedStep.h"
#include "support/YStrings.h"

namespace {

constexpr int kSteps = 600;

enum class Mode { Drawn, DrawCallsAsNoOps, ComputedWithoutDrawing };

using testsupport::str;

GameObject* element(Texture2D* texture, float x, float y, const char* path, const char* moveSpeed,
                    const char* rotateSpeed)
{
    GameObject* o = GameObject::create(texture);
    o->x = x;
    o->y = y;
    XMLNode* n = XMLNode::allocAndAutorelease();
    n->init();
    n->setAttribute(str("path"), str(path));
    n->setAttribute(str("moveSpeed"), str(moveSpeed));
    n->setAttribute(str("rotateSpeed"), str(rotateSpeed));
    n->setAttribute(str("angle"), str("10"));
    o->parseMover(n);
    return o;
}

std::string hex(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(v));
    return text;
}

constexpr int kPullSteps = 300;

// A candy hanging from a rope and from a chain, dragged down harder and harder until the rope is
// taut, then cut free of the rope. The scene integrates the candy's point after the ropes.
struct Ropes {
    Ropes()
    {
        candy = ConstraintedPoint::alloc();
        candy->init();
        candy->setWeight(1.0f);
        rope = Bungee::alloc();
        rope->initWithHeadAtXYTailAtTXTYandLength(nullptr, 320, 100, candy, 320, 280, 180);
        chain = Bungee::alloc();
        chain->initWithHeadAtXYTailAtTXTYandLength(nullptr, 500, 120, candy, 320, 280, 240);
        chain->setUnBreakable();
        for (Bungee* b : {rope, chain}) {
            b->head->pin = b->head->pos;
            b->lineWidth = 4;
        }
    }
    ~Ropes()
    {
        rope->release();
        chain->release();
        candy->release();
    }

    void step(int n)
    {
        if (n < kPullSteps)
            candy->pos.y += 0.005f * static_cast<float>(n);
        if (n == kPullSteps)
            rope->setCut(2);
        rope->update(kStep, true);
        chain->update(kStep, true);
        candy->update(kStep);
    }

    void trace(std::string& out) const
    {
        out += " | " + std::to_string(rope->stretchLevel) + " " + std::to_string(chain->stretchLevel) + " " +
               std::to_string(rope->cut) + (rope->cutPending ? "p" : "");
        for (Bungee* b : {rope, chain}) {
            for (int i = 0; i < b->parts->count(); i++)
                out += " " + hex(b->parts->objectAtIndex(i)->pos.x) + " " + hex(b->parts->objectAtIndex(i)->pos.y);
        }
    }

    ConstraintedPoint* candy;
    Bungee* rope;
    Bungee* chain;
};

class DrawStateTrace : public testsupport::CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        links.resources->put(115, elementtest::makeTexture(6, 16, {{{0, 0, 6, 16}, {0, 0}}}));
        links.resources->put(116, elementtest::makeTexture(6, 16, {{{0, 0, 6, 16}, {0, 0}}}));
    }

    std::string run(Mode mode, int* draws)
    {
        Ropes ropes;
        Texture2D* texture = elementtest::makeTexture(32, 16, {{{0, 0, 30, 14}, {1, 1}}});
        // A square path past a still wall, and a bar turning as it circles.
        GameObject* box = element(texture, 100, 150, "300,0,300,400,0,400", "150", "0");
        box->showBB = true;
        GameObject* bar = element(texture, 320, 300, "RC60", "90", "40");
        bar->bb = Rectangle{0, 6, 30, 2};
        bar->rotateWithBB(10);
        bar->showBB = true;
        GameObject* wall = element(texture, 400, 250, "", "0", "0");
        wall->bb = Rectangle{0, 0, 30, 120};
        wall->update(0, -1);

        std::string trace;
        testsupport::GLCallCounter counter;
        for (int step = 0; step < kSteps; step++) {
            box->update(kStep, -1);
            bar->update(kStep, -1);
            ropes.step(step);
            trace += hex(box->drawX) + " " + hex(box->drawY) + " " + hex(bar->drawX) + " " + hex(bar->drawY) + " " +
                     hex(bar->bbCorners[0].x) + " " + hex(bar->bbCorners[3].y) + " " +
                     (objectsIntersect(box, wall) ? "1" : "0") +
                     (pointInObject(Vector{410, 300}, box) ? "1" : "0") +
                     (rectInObject(380, 140, 420, 160, box) ? "1" : "0") +
                     (objectsIntersectRotatedWithUnrotated(bar, wall) ? "1" : "0");
            ropes.trace(trace);
            trace += "\n";
            switch (mode) {
            case Mode::Drawn:
                box->draw();
                bar->draw();
                ropes.rope->draw();
                ropes.chain->draw();
                break;
            case Mode::DrawCallsAsNoOps: {
                testsupport::GLDrawsSwallowed noOps;
                box->draw();
                bar->draw();
                ropes.rope->draw();
                ropes.chain->draw();
                break;
            }
            case Mode::ComputedWithoutDrawing:
                box->syncDrawState();
                bar->syncDrawState();
                ropes.rope->calculateStretchLevel();
                ropes.chain->calculateStretchLevel();
                break;
            }
        }
        *draws = counter.draws();
        return trace;
    }

    elementtest::ResourceScope links;
};

TEST_F(DrawStateTrace, PaintingOrNotChangesNothingTheRulesRead)
{
    int drawn = 0, noOps = 0, computed = 0;
    const std::string reference = run(Mode::Drawn, &drawn);
    EXPECT_GT(drawn, 0) << "the headless run painted";
    EXPECT_EQ(reference, run(Mode::DrawCallsAsNoOps, &noOps));
    EXPECT_EQ(0, noOps);
    EXPECT_EQ(reference, run(Mode::ComputedWithoutDrawing, &computed));
    EXPECT_EQ(0, computed);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    // The run exercises every outcome of every test, so the trace would show a difference.
    // And the rope shows every stretch level while it is pulled, and is cut.
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = reference.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(reference.substr(start, end - start));
    ASSERT_EQ(static_cast<size_t>(kSteps), lines.size());
    for (int column = 0; column < 4; column++) {
        bool seen[2] = {false, false};
        for (const std::string& line : lines)
            seen[line[line.find(" | ") - 4 + column] - '0'] = true;
        EXPECT_TRUE(seen[0] && seen[1]) << "box test " << column << " gives both answers";
    }
    bool level[4] = {false, false, false, false};
    bool chainStaysAtZero = true;
    for (int step = 0; step < kPullSteps; step++) {
        const std::string& line = lines[static_cast<size_t>(step)];
        const size_t at = line.find(" | ") + 3;
        level[line[at] - '0'] = true;
        chainStaysAtZero = chainStaysAtZero && line[at + 2] == '0';
    }
    for (int l = 0; l < 4; l++)
        EXPECT_TRUE(level[l]) << "stretch level " << l << " while the rope is pulled";
    EXPECT_TRUE(chainStaysAtZero);
    EXPECT_EQ(" 2 ", lines.back().substr(lines.back().find(" | ") + 6, 3)) << "cut at segment 2, taken effect";
}

} // namespace
