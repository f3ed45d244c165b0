// The rules read what the last draw left (an element's top-left); a run that paints nothing must
// play the same. 600 steps at 1/60 s of elements driven by their movers and box-tested each step,
// traced bit for bit: drawn on a headless canvas, drawn with the GL draw calls as no-ops, and
// with the draw-time state computed without drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/GameObject.h"
#include "graphics/element/ElementFixtures.h"
#include "platform/gl/GLCalls.h"
#include "support/CanvasTest.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 600;

enum class Mode { Drawn, DrawCallsAsNoOps, ComputedWithoutDrawing };

// While alive, the draw entries of the GL call table do nothing.
class NoOpDraws {
public:
    NoOpDraws() : previous_(glCalls.drawArrays) { glCalls.drawArrays = [](GLenum, GLint, GLsizei) {}; }
    ~NoOpDraws() { glCalls.drawArrays = previous_; }

private:
    void (*previous_)(GLenum, GLint, GLsizei);
};

YString* str(const char* text)
{
    return YString::createWithUtf8(text, -1);
}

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

class DrawStateTrace : public testsupport::CanvasTest {
protected:
    std::string run(Mode mode, int* draws)
    {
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
            trace += hex(box->drawX) + " " + hex(box->drawY) + " " + hex(bar->drawX) + " " + hex(bar->drawY) + " " +
                     hex(bar->bbCorners[0].x) + " " + hex(bar->bbCorners[3].y) + " " +
                     (objectsIntersect(box, wall) ? "1" : "0") +
                     (pointInObject(Vector{410, 300}, box) ? "1" : "0") +
                     (rectInObject(380, 140, 420, 160, box) ? "1" : "0") +
                     (objectsIntersectRotatedWithUnrotated(bar, wall) ? "1" : "0") + "\n";
            switch (mode) {
            case Mode::Drawn:
                box->draw();
                bar->draw();
                break;
            case Mode::DrawCallsAsNoOps: {
                NoOpDraws noOps;
                box->draw();
                bar->draw();
                break;
            }
            case Mode::ComputedWithoutDrawing:
                box->syncDrawState();
                bar->syncDrawState();
                break;
            }
        }
        *draws = counter.drawArrays();
        return trace;
    }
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
    for (int column = 0; column < 4; column++) {
        bool seen[2] = {false, false};
        size_t at = 0;
        while ((at = reference.find('\n', at)) != std::string::npos) {
            seen[reference[at - 4 + column] - '0'] = true;
            at++;
        }
        EXPECT_TRUE(seen[0] && seen[1]) << "box test " << column << " gives both answers";
    }
}

} // namespace
