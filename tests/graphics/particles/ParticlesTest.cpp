// The textured emitter: quad choice, the drawer's slots as particles move and die, and one draw
// call for all particles on a headless canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "graphics/element/ElementFixtures.h"
#include "graphics/element/ImageMultiDrawerWithColors.h"
#include "graphics/particles/Particles.h"
#include "support/CanvasTest.h"

namespace {

using elementtest::makeTexture;
using elementtest::QuadDef;
using elementtest::ResourceScope;

// Quad i is (i + 1) × (2i + 1) logical units.
Texture2D* atlas(int quads)
{
    std::vector<QuadDef> defs;
    // The rectangles overlap, but no two share a left edge or a width, so a particle's size or
    // texture coordinates tell which quad it took. Quad 19 spans x 19 to 39 and is 39 high, inside
    // the 64 × 64 texture.
    for (int i = 0; i < quads; i++)
        defs.push_back(QuadDef{{float(i), 0, float(i + 1), float(2 * i + 1)}, {0, 0}});
    return makeTexture(64, 64, defs);
}

Particles* particlesOf(Texture2D* t, int first, int last, int capacity, uint64_t seed = 5)
{
    Particles* p = Particles::alloc();
    p->initWithTextureFirstLastQuadCapacity(t, first, last, capacity);
    p->autorelease();
    // Seeded before the caller starts the system, so the values drawn from this generator repeat
    // from run to run.
    p->random.seed(seed);
    p->life = 10;
    p->startColor = p->endColor = RGBAColor{1, 1, 1, 1};
    return p;
}

bool sameQuad(const Quad2D& a, const Quad2D& b)
{
    return a.tl.x == b.tl.x && a.tl.y == b.tl.y && a.tr.x == b.tr.x && a.tr.y == b.tr.y && a.bl.x == b.bl.x &&
           a.bl.y == b.bl.y && a.br.x == b.br.x && a.br.y == b.br.y;
}

TEST(Particles, OneQuadIdServesEveryParticle)
{
    ResourceScope scope;
    Texture2D* t = atlas(20);
    scope.resources->put(41, t);
    Particles* p = Particles::alloc();
    // The id packs the resource number in the upper 16 bits and the quad in the lower: resource
    // 41, quad 19.
    p->initWithQuadCapacity((41 << 16) | 19, 3);
    p->autorelease();
    p->life = 1;
    EXPECT_EQ(t, p->texture);
    EXPECT_EQ(19, p->firstQuad);
    EXPECT_EQ(19, p->lastQuad);
    EXPECT_EQ(ScreenSizeMgr::SCREEN.x, p->width);
    EXPECT_EQ(3, p->drawer->capacity);
    p->startSystem(3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(20, p->particles[i].quadSize.x) << "particle " << i;
        EXPECT_EQ(39, p->particles[i].quadSize.y) << "particle " << i;
        EXPECT_TRUE(sameQuad(t->quadTexCoords[19], p->drawer->textureQuads[i])) << "particle " << i;
    }
}

TEST(Particles, QuadsAreChosenFromTheWholeRange)
{
    Texture2D* t = atlas(3);
    for (int pass = 0; pass < 2; pass++) {
        // Both ways cover quads 0 to 2. The second emitter is given no seed here, but 60 even
        // picks among three quads miss one with a chance near 3 × (2/3)^60, under one in a
        // billion.
        Particles* p = pass == 0 ? particlesOf(t, 0, 2, 60) : Particles::allocAndAutorelease()->initWithTextureCapacity(t, 60);
        p->life = 1;
        p->startSystem(60);
        std::set<float> widths;
        for (int i = 0; i < 60; i++)
            widths.insert(p->particles[i].quadSize.x);
        EXPECT_EQ((std::set<float>{1, 2, 3}), widths) << (pass == 0 ? "range 0-2" : "every quad of the texture");
    }
}

TEST(Particles, QuadsMissingFromTheAtlasGiveInvisibleParticles)
{
    // A range beyond the atlas, a texture that is not loaded: nothing to show, nothing broken.
    ResourceScope scope;
    Particles* beyond = particlesOf(atlas(3), 0, 9, 40);
    beyond->startSystem(40);
    int invisible = 0;
    for (int i = 0; i < 40; i++)
        invisible += beyond->particles[i].quadSize.x == 0;
    // Numbers 3 to 9 have no quad in this atlas, so picking one gives width 0, while 0 to 2 keep
    // widths 1 to 3. Both kinds must turn up among the 40.
    EXPECT_GT(invisible, 0);
    EXPECT_LT(invisible, 40);

    Particles* missing = Particles::alloc();
    // Resource 77 was never put in the scope, so the texture is null and the emitter must still
    // start, update and draw.
    missing->initWithQuadCapacity((77 << 16) | 2, 4);
    missing->autorelease();
    EXPECT_EQ(nullptr, missing->texture);
    missing->life = 1;
    missing->startSystem(4);
    missing->update(0.5f);
    missing->draw();
    EXPECT_EQ(0, missing->particles[0].quadSize.x);
}

TEST(Particles, TheQuadFollowsTheParticle)
{
    Particles* p = particlesOf(atlas(3), 2, 2, 2); // quad 2: 3 × 5
    p->startSize = Vector{2, 2};
    p->rotation = 90;
    p->startColor = p->endColor = RGBAColor{0.5f, 0.25f, 1, 0.75f};
    p->sourcePos = Vector{50, 60};
    p->startSystem(1);
    // The corners are stored already scaled and turned. With y pointing down, the top left offset
    // (-3, -5) becomes (5, -3) after the quarter turn, hence (55, 57).
    const Quad2D& q = p->drawer->vertexQuads[0];
    // Half sizes 3 and 5, turned a quarter clockwise about (50, 60).
    const Quad2D expected{{55, 57}, {55, 63}, {45, 57}, {45, 63}};
    const float eps = 1e-4f;
    EXPECT_NEAR(expected.tl.x, q.tl.x, eps);
    EXPECT_NEAR(expected.tl.y, q.tl.y, eps);
    EXPECT_NEAR(expected.tr.x, q.tr.x, eps);
    EXPECT_NEAR(expected.tr.y, q.tr.y, eps);
    EXPECT_NEAR(expected.bl.x, q.bl.x, eps);
    EXPECT_NEAR(expected.bl.y, q.bl.y, eps);
    EXPECT_NEAR(expected.br.x, q.br.x, eps);
    EXPECT_NEAR(expected.br.y, q.br.y, eps);
    // The drawer holds the plain green 0.25 and not 0.25 × 0.75 = 0.1875, so alpha is not
    // multiplied in at this point.
    EXPECT_EQ(0.25f, p->drawer->colors[0].g);
}

TEST(Particles, ARemovedParticlesSlotTakesTheLastOne)
{
    Particles* p = particlesOf(atlas(5), 0, 4, 5);
    p->startSystem(5);
    for (int i = 0; i < 5; i++) {
        p->particles[i].pos = Vector{float(10 * i), 0};
        p->particles[i].startPos = p->particles[i].pos;
        // These reds go straight into the drawer and not into the particles, whose own colour is
        // white, so the update has to overwrite them.
        p->drawer->colors[i] = RGBAColor{float(i), 0, 0, 1};
    }
    const Quad2D lastTexels = p->drawer->textureQuads[4];
    // With no time left the particle is removed even by a step of 0, and the last one, at x = 40,
    // moves from slot 4 into slot 2.
    p->particles[2].timeToLive = 0;
    p->update(0); // the living ones are written again where they stand
    ASSERT_EQ(4, p->particleCount);
    EXPECT_EQ(40, p->particles[2].pos.x);
    EXPECT_TRUE(sameQuad(lastTexels, p->drawer->textureQuads[2]));
    EXPECT_NEAR(40, (p->drawer->vertexQuads[2].tl.x + p->drawer->vertexQuads[2].br.x) / 2, 1e-4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(1, p->drawer->colors[i].r) << "slot " << i << " gets the particle's colour again";
}

using ParticlesDrawing = testsupport::CanvasTest; // 10 logical units a pixel

TEST_F(ParticlesDrawing, AllParticlesInOneDrawCallAfterARemoval)
{
    Texture2D* t = makeTexture(16, 16, {QuadDef{{0, 0, 8, 8}, {0, 0}}});
    Particles* p = particlesOf(t, 0, 0, 5);
    // At 10 units a pixel each particle is 4 pixels wide, so the pixel at its centre lies well
    // inside it: (100, 100) is checked at pixel (10, 10).
    p->startSize = Vector{5, 5}; // 40 × 40 logical units
    p->startSystem(5);
    const Vector at[5] = {{100, 100}, {300, 100}, {100, 500}, {500, 800}, {300, 500}};
    for (int i = 0; i < 5; i++) {
        p->particles[i].pos = p->particles[i].startPos = at[i];
        p->onParticleUpdated(&p->particles[i], i);
    }
    p->particles[3].timeToLive = 0;
    p->update(0);
    ASSERT_EQ(4, p->particleCount);

    // Created only now, so draw calls made during the setup are not counted.
    testsupport::GLCallCounter calls;
    p->draw();
    EXPECT_EQ(1, calls.drawArrays()) << "expected every particle in one draw call";
    const int lit[4][2] = {{10, 10}, {30, 10}, {10, 50}, {30, 50}};
    for (const auto& px : lit) {
        const testsupport::Pixel c = gl.pixel(px[0], px[1]);
        EXPECT_GT(c.r, 200) << "expected a particle at pixel (" << px[0] << ", " << px[1] << "), got "
                            << testsupport::describe(c);
    }
    // Particle 3 stood at (500, 800), which is pixel (50, 80).
    const testsupport::Pixel gone = gl.pixel(50, 80);
    EXPECT_LT(gone.r, 20) << "the removed particle is not drawn, got " << testsupport::describe(gone);
}

} // namespace
