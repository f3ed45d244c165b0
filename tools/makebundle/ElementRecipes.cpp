#include "ElementRecipes.h"

#include <functional>
#include <map>

#include "BundleError.h"
#include "CreatureRecipes.h"

namespace bundle {

namespace {

using Recipe = std::function<void(ElementScript&)>;

// A spark that pops, turns and fades: `at` seconds into `scene`, `life` long.
void pop(ElementScript& s, ElementNode* part, int scene, float at, float life, float x, float y, float size = 1)
{
    s.at(part, scene)
        .pos(0, x, y, Ease::IMMEDIATE)
        .scale(0, 0, Ease::IMMEDIATE)
        .scale(at, 0, Ease::IMMEDIATE)
        .scale(at + life * 0.4f, size * 1.2f, Ease::OUT)
        .scale(at + life, size * 0.6f, Ease::IN)
        .alpha(0, 1, Ease::IMMEDIATE)
        .alpha(at + life * 0.5f, 1)
        .alpha(at + life, 0)
        .turn(0, 0, Ease::IMMEDIATE)
        .turn(at + life, 90);
}

// Grows from `from` to `to` times its size while it fades out: flashes, rings and waves.
void burst(ElementScript& s, ElementNode* part, int scene, float at, float life, float from, float to,
           float alpha = 1)
{
    s.at(part, scene)
        .scale(0, from, Ease::IMMEDIATE)
        .scale(at, from, Ease::IMMEDIATE)
        .scale(at + life, to, Ease::OUT)
        .alpha(0, 0, Ease::IMMEDIATE)
        .alpha(at, alpha, Ease::IMMEDIATE)
        .alpha(at + life, 0, Ease::IN);
}

// A slow glow: its light and size swell and settle once a `period`.
void glow(ElementScript& s, ElementNode* part, int scene, float period, float low = 0.55f, float high = 1.f,
          float grow = 1.08f)
{
    s.at(part, scene)
        .alpha(0, low, Ease::IMMEDIATE)
        .alpha(period / 2, high, Ease::IN_OUT)
        .alpha(period, low, Ease::IN_OUT)
        .scale(0, 1, Ease::IMMEDIATE)
        .scale(period / 2, grow, Ease::IN_OUT)
        .scale(period, 1, Ease::IN_OUT);
}

// Turns for ever: `turns` whole turns in the scene.
void spin(ElementScript& s, ElementNode* part, int scene, float length, float turns = 1)
{
    // Two steps a turn keep the skew that draws the turn away from a right angle at a key.
    PartScene& p = s.at(part, scene);
    const int steps = int(turns * 4);
    for (int k = 0; k <= steps; ++k)
        p.turn(length * float(k) / float(steps), 360.f * turns * float(k) / float(steps));
}

// A gentle float up and down.
void bob(ElementScript& s, ElementNode* part, int scene, float period, float x, float y, float rise)
{
    s.at(part, scene)
        .pos(0, x, y, Ease::IMMEDIATE)
        .pos(period / 2, x, y - rise, Ease::IN_OUT)
        .pos(period, x, y, Ease::IN_OUT);
}

// Holds still where it is put.
void still(ElementScript& s, ElementNode* part, int scene, float x = 0, float y = 0)
{
    s.at(part, scene).pos(0, x, y, Ease::IMMEDIATE);
}

std::map<int, Recipe> recipes()
{
    std::map<int, Recipe> r;

    // The maker's logo at start-up: the flask bubbles, the name rises, and the light goes on.
    r[4] = [](ElementScript& s) {
        const int T = 2;
        s.scene(0, 2.4f);
        ElementNode* flask = s.image("flask", T, s.quad(T, "flask", 0));
        ElementNode* liquid = s.image("liquid", T, s.quad(T, "liquid", 1));
        s.at(flask, 0).pos(0, 0, -40).scale(0, 0.6f, Ease::IMMEDIATE).scale(0.4f, 1.08f, Ease::OUT).scale(0.6f, 1);
        s.at(liquid, 0).pos(0, 0, -20).alpha(0, 0, Ease::IMMEDIATE).alpha(0.5f, 1).scale(0, 1, 0.2f, Ease::IMMEDIATE)
            .scale(0.9f, 1, 1, Ease::OUT);
        for (int k = 0; k < 3; ++k) {
            ElementNode* b = s.image("bubble_" + std::to_string(k + 1), T, s.quad(T, "bubble", 2));
            const float start = 0.6f + 0.25f * float(k), x = -18.f + 18.f * float(k);
            s.at(b, 0).pos(0, x, -10, Ease::IMMEDIATE).pos(start, x, -10, Ease::IMMEDIATE)
                .pos(start + 0.9f, x + 6, -130, Ease::OUT).alpha(0, 0, Ease::IMMEDIATE).alpha(start, 1, Ease::IMMEDIATE)
                .alpha(start + 0.9f, 0);
        }
        ElementNode* name = s.image("name", T, s.quad(T, "name", 3));
        s.at(name, 0).pos(0, 0, 150, Ease::IMMEDIATE).pos(0.9f, 0, 150, Ease::IMMEDIATE).pos(1.3f, 0, 110, Ease::OUT)
            .alpha(0, 0, Ease::IMMEDIATE).alpha(0.9f, 0, Ease::IMMEDIATE).alpha(1.3f, 1);
        ElementNode* shine = s.image("shine", T, s.quad(T, "shine", 4));
        s.at(shine, 0).pos(0, 0, -40);
        burst(s, shine, 0, 1.4f, 0.8f, 0.6f, 1.6f);
    };

    // The level select's pack icon floats; its first part carries every page element.
    r[24] = [](ElementScript& s) {
        s.scene(0, 4.0f);
        ElementNode* holder = s.group("pack");
        s.at(holder, 0).pos(0, 0, 0, Ease::IMMEDIATE).pos(1.0f, 0, -6, Ease::IN_OUT).pos(2.0f, 0, 0, Ease::IN_OUT)
            .pos(3.0f, 0, 4, Ease::IN_OUT).pos(4.0f, 0, 0, Ease::IN_OUT);
    };

    // A pack's lock: its shackle springs open and both halves fall away.
    r[25] = [](ElementScript& s) {
        const int T = 11;
        s.scene(0, 1.0f);
        ElementNode* shackle = s.image("lock_shackle", T, s.quad(T, "lock_shackle", 31));
        ElementNode* top = s.image("lock1half", T, s.quad(T, "lock_top_half", 32));
        ElementNode* bottom = s.image("lock2half", T, s.quad(T, "lock_bottom_half", 33));
        s.at(shackle, 0).pos(0, 0, -58, Ease::IMMEDIATE).pos(0.15f, 0, -58).pos(0.3f, 6, -84, Ease::OUT)
            .pos(0.9f, 40, 160, Ease::IN).turn(0, 0).turn(0.15f, 0).turn(0.9f, 40).alpha(0.6f, 1).alpha(0.9f, 0);
        s.at(top, 0).pos(0, 0, -14, Ease::IMMEDIATE).pos(0.05f, -3, -14).pos(0.1f, 3, -14).pos(0.15f, 0, -14)
            .pos(0.9f, -50, 180, Ease::IN).turn(0.15f, 0).turn(0.9f, -30).alpha(0.6f, 1).alpha(0.9f, 0);
        s.at(bottom, 0).pos(0, 0, 24, Ease::IMMEDIATE).pos(0.05f, 3, 24).pos(0.1f, -3, 24).pos(0.15f, 0, 24)
            .pos(0.95f, 30, 220, Ease::IN).turn(0.15f, 0).turn(0.95f, 25).alpha(0.65f, 1).alpha(0.95f, 0);
    };

    // The path that makes the coming-soon decorations float.
    r[26] = [](ElementScript& s) {
        s.scene(0, 6.0f);
        ElementNode* obj = s.group("obj");
        s.at(obj, 0).pos(0, 0, 0, Ease::IMMEDIATE).pos(1.5f, 8, -10, Ease::IN_OUT).pos(3.0f, 0, -18, Ease::IN_OUT)
            .pos(4.5f, -8, -9, Ease::IN_OUT).pos(6.0f, 0, 0, Ease::IN_OUT);
    };

    // The game's name on the menu: the letters hop one after another (0); at rest (1).
    r[27] = [](ElementScript& s) {
        const int T = 20;
        // The curtain promo's rope and handle hang over the top 120 px: the logo stands below them.
        s.size(640, 420);
        s.scene(0, 1.6f);
        s.scene(1, 0.1f);
        ElementNode* back = s.image("logo_back", T, s.quad(T, "logo_back", 0));
        still(s, back, 0), still(s, back, 1);
        ElementNode* wumpet = s.image("logo_wumpet", T, s.quad(T, "logo_wumpet", 1));
        s.at(wumpet, 0).pos(0, 190, 40, Ease::IMMEDIATE).pos(1.2f, 190, 40).pos(1.35f, 190, 28, Ease::OUT)
            .pos(1.6f, 190, 40, Ease::IN);
        still(s, wumpet, 1, 190, 40);
        for (int k = 0; k < 6; ++k) {
            ElementNode* letter = s.image("letter_" + std::to_string(k + 1), T, s.quad(T, "logo_letter", 2) + k);
            const float x = -200.f + 68.f * float(k), t = 0.1f * float(k);
            s.at(letter, 0).pos(0, x, 0, Ease::IMMEDIATE).pos(t, x, 0, Ease::IMMEDIATE).pos(t + 0.15f, x, -26, Ease::OUT)
                .pos(t + 0.32f, x, 0, Ease::IN).scale(0, 1, Ease::IMMEDIATE).scale(t + 0.32f, 1.08f, 0.92f)
                .scale(t + 0.45f, 1);
            still(s, letter, 1, x, 0);
        }
        ElementNode* shine = s.image("logo_shine", T, s.quad(T, "logo_shine", 8));
        s.at(shine, 0).pos(0, -240, -10, Ease::IMMEDIATE).pos(0.9f, -240, -10, Ease::IMMEDIATE)
            .pos(1.5f, 240, -10, Ease::IN_OUT).alpha(0, 0, Ease::IMMEDIATE).alpha(0.9f, 0.9f, Ease::IMMEDIATE)
            .alpha(1.5f, 0);
    };

    // A level tile's glow around the number of the level to play next.
    r[28] = [](ElementScript& s) {
        const int T = 19;
        s.scene(0, 1.4f);
        ElementNode* ring = s.image("glow", T, s.quad(T, "next_level_glow", 16));
        glow(s, ring, 0, 1.4f, 0.4f, 1.f, 1.12f);
        ElementNode* spark = s.image("spark", T, s.quad(T, "next_level_spark", 17));
        pop(s, spark, 0, 0.3f, 0.8f, 26, -22, 0.8f);
    };

    // The banner of the pack still to come: a still picture.
    r[30] = [](ElementScript& s) {
        const int T = 23;
        s.scene(0, 0.1f);
        ElementNode* banner = s.image("banner", T, s.quad(T, "future_banner", 0));
        still(s, banner, 0);
        ElementNode* title = s.image("banner_title", T, s.quad(T, "future_banner_title", 1));
        still(s, title, 0, 0, 40);
    };

    // The future pack's page: the ship hovers, its light pulses and the unlock button beckons.
    r[31] = [](ElementScript& s) {
        const int T = 23;
        s.size(400, 400);
        s.scene(0, 2.4f);
        ElementNode* light = s.image("light", T, s.quad(T, "future_light", 3));
        s.at(light, 0).pos(0, 0, 40);
        glow(s, light, 0, 2.4f);
        ElementNode* ship = s.image("ship", T, s.quad(T, "future_ship", 2));
        bob(s, ship, 0, 2.4f, 0, -20, 10);
        ElementNode* button = s.image("button_unlock", T, s.quad(T, "button_unlock", 4));
        s.at(button, 0).pos(0, 0, 150, Ease::IMMEDIATE).scale(0, 1, Ease::IMMEDIATE).scale(1.2f, 1.06f, Ease::IN_OUT)
            .scale(2.4f, 1, Ease::IN_OUT);
    };

    // The paradox pack: a candy in a swirl of time (idle, appear) and the swirl itself. Idle, it
    // is the locked pack's box, centred on its card. Appearing, it is the promo of the box view,
    // which stands with its centre on the screen's top left corner: swirl and candy fly in small
    // from the right edge and stay under the stars counter, clear of the card and the arrows.
    r[32] = [](ElementScript& s) {
        const int T = 23;
        const float AX = 575, AY = 290, AS = 0.4f;
        s.size(400, 400);
        s.scene(0, 2.4f);
        s.scene(1, 2.0f);
        s.scene(2, 1.2f);
        s.scene(3, 1.2f);
        ElementNode* paradox = s.group("_paradox", 300, 300);
        still(s, paradox, 0, 0, -20);
        s.at(paradox, 2).pos(0, AX + 150, AY - 20 * AS, Ease::IMMEDIATE).pos(0.6f, AX, AY - 20 * AS, Ease::OUT)
            .scale(0, AS, Ease::IMMEDIATE);
        ElementNode* spiral = s.image("spiral_5", T, s.quad(T, "paradox_spiral", 5));
        spin(s, spiral, 1, 2.0f, 1);
        s.at(spiral, 1).alpha(0, 0.9f, Ease::IMMEDIATE);
        s.at(spiral, 3).scale(0, 0, Ease::IMMEDIATE).scale(0.8f, 1.1f, Ease::OUT).scale(1.2f, 1)
            .alpha(0, 0, Ease::IMMEDIATE).alpha(0.6f, 0.9f);
        spin(s, spiral, 3, 1.2f, 0.5f);
        ElementNode* candy = s.image("candy", T, s.quad(T, "paradox_candy", 6));
        bob(s, candy, 0, 2.4f, 0, -20, 8);
        s.at(candy, 2).pos(0, AX, AY - 20 * AS, Ease::IMMEDIATE).scale(0, 0, Ease::IMMEDIATE)
            .scale(0.6f, 0, Ease::IMMEDIATE).scale(0.9f, 1.15f * AS, Ease::OUT).scale(1.2f, AS);
        ElementNode* button = s.image("button_unlock", T, s.quad(T, "button_unlock", 4));
        s.at(button, 0).pos(0, 0, 150, Ease::IMMEDIATE).scale(0, 1, Ease::IMMEDIATE).scale(1.2f, 1.06f, Ease::IN_OUT)
            .scale(2.4f, 1, Ease::IN_OUT);
    };

    // The hint firefly: flying, showing a slide, tapping; and the curtains of the hint.
    r[64] = [](ElementScript& s) {
        const int T = 62, G = 61;
        s.scene(0, 0.6f);
        s.scene(1, 1.6f);
        s.scene(2, 1.0f);
        s.scene(3, 0.7f);
        s.scene(4, 0.4f);
        s.scene(5, 0.4f);
        ElementNode* glowPart = s.image("add_glow", T, s.quad(T, "firefly_glow", 4));
        ElementNode* spiral = s.image("fx_spiral", T, s.quad(T, "firefly_spiral", 5));
        ElementNode* wings = s.image("wings", T, s.quad(T, "firefly_wings_up", 6));
        ElementNode* body = s.image("firefly", T, s.quad(T, "firefly", 0));
        ElementNode* container = s.group("container");
        const int wingsUp = s.quad(T, "firefly_wings_up", 6), wingsDown = s.quad(T, "firefly_wings_down", 7);
        // Every firefly scene: wings beat, the glow breathes.
        auto fly = [&](int scene, float length, std::function<void(PartScene&)> path) {
            for (ElementNode* p : {glowPart, wings, body, container}) {
                PartScene& ps = s.at(p, scene);
                path(ps);
            }
            PartScene& w = s.at(wings, scene);
            for (float t = 0; t < length; t += 0.1f)
                w.quad(t, int(t * 10 + 0.5f) % 2 ? wingsDown : wingsUp);
            s.at(glowPart, scene).alpha(0, 0.6f, Ease::IMMEDIATE).alpha(length / 2, 1, Ease::IN_OUT)
                .alpha(length, 0.6f, Ease::IN_OUT);
        };
        fly(0, 0.6f, [](PartScene& p) {
            p.pos(0, 0, 0, Ease::IMMEDIATE).pos(0.3f, 0, -5, Ease::IN_OUT).pos(0.6f, 0, 0, Ease::IN_OUT);
        });
        fly(1, 1.6f, [](PartScene& p) {
            p.pos(0, 0, 70, Ease::IMMEDIATE).pos(1.2f, 0, -70, Ease::IN_OUT).pos(1.6f, 0, -70);
        });
        fly(2, 1.0f, [](PartScene& p) {
            p.pos(0, 0, -30, Ease::IMMEDIATE).pos(0.3f, 0, 0, Ease::IN).pos(0.45f, 0, 0).pos(1.0f, 0, -30, Ease::OUT);
        });
        fly(3, 0.7f, [](PartScene& p) {
            p.pos(0, 40, -160, Ease::IMMEDIATE).pos(0.7f, 0, -30, Ease::OUT);
        });
        burst(s, spiral, 2, 0.3f, 0.5f, 0.3f, 1.4f);
        spin(s, spiral, 2, 1.0f, 1);
        s.at(spiral, 0).alpha(0, 0, Ease::IMMEDIATE);
        s.at(spiral, 1).alpha(0, 0, Ease::IMMEDIATE);
        s.at(spiral, 3).alpha(0, 0, Ease::IMMEDIATE);
        // The curtains: a soft band of shade slides over the edge of the screen and away.
        ElementNode* curtain = s.image("curtain", G, s.quad(G, "curtain", 0));
        s.at(curtain, 4).pos(0, 0, -120, Ease::IMMEDIATE).pos(0.4f, 0, 0, Ease::OUT).alpha(0, 0, Ease::IMMEDIATE)
            .alpha(0.4f, 1);
        s.at(curtain, 5).pos(0, 0, 0, Ease::IMMEDIATE).pos(0.4f, 0, -120, Ease::IN).alpha(0, 1, Ease::IMMEDIATE)
            .alpha(0.4f, 0);
    };

    // The shield's flash on a candy that passes a shield trigger.
    r[68] = [](ElementScript& s) {
        const int T = 53;
        s.scene(0, 0.5f);
        ElementNode* flash = s.image("shield_flash", T, s.quad(T, "shield_flash", 1));
        s.at(flash, 0).pos(0, 0, 0, Ease::IMMEDIATE).scale(0, 0.6f, 1.0f, Ease::IMMEDIATE).scale(0.5f, 1.4f, 1.0f, Ease::OUT)
            .alpha(0, 1, Ease::IMMEDIATE).alpha(0.15f, 1).alpha(0.5f, 0);
    };

    // A star of the head-up display fills when a star is taken.
    r[69] = [](ElementScript& s) {
        const int T = 39;
        s.scene(0, 0.6f);
        ElementNode* slot = s.image("slot", T, s.quad(T, "hud_star_empty", 1));
        still(s, slot, 0);
        ElementNode* star = s.image("star", T, s.quad(T, "hud_star_full", 2));
        s.at(star, 0).scale(0, 0, Ease::IMMEDIATE).scale(0.25f, 1.4f, Ease::OUT).scale(0.45f, 1, Ease::IN_OUT)
            .alpha(0, 0, Ease::IMMEDIATE).alpha(0.1f, 1);
        ElementNode* flash = s.image("flash", 53, s.quad(53, "star_flash", 0));
        burst(s, flash, 0, 0.15f, 0.45f, 0.4f, 1.3f, 0.9f);
    };

    // The farewell flash where the creature was.
    r[70] = [](ElementScript& s) {
        const int T = 53;
        s.scene(0, 1.0f);
        ElementNode* rays = s.image("rays", T, s.quad(T, "rays", 2));
        burst(s, rays, 0, 0, 1.0f, 0.3f, 2.2f);
        spin(s, rays, 0, 1.0f, 0.25f);
        ElementNode* flash = s.image("flash", T, s.quad(T, "star_flash", 0));
        burst(s, flash, 0, 0, 0.7f, 0.2f, 2.5f);
    };

    // The spiral the creature leaves by: it turns while the scene scales it.
    r[71] = [](ElementScript& s) {
        const int T = 54;
        s.scene(0, 1.0f);
        ElementNode* glowPart = s.image("spiral_glow", T, s.quad(T, "spiral_glow", 1));
        glow(s, glowPart, 0, 1.0f, 0.6f, 1.f, 1.1f);
        ElementNode* spiral = s.image("spiral", T, s.quad(T, "spiral", 0));
        spin(s, spiral, 0, 1.0f, 1);
    };

    // The superpower aura around the creature.
    r[72] = [](ElementScript& s) {
        const int T = 49;
        s.scene(0, 1.6f);
        ElementNode* aura = s.image("aura", T, s.quad(T, "aura", 7));
        glow(s, aura, 0, 1.6f, 0.6f, 0.95f, 1.06f);
        ElementNode* ring = s.image("aura_ring", T, s.quad(T, "aura_ring", 8));
        burst(s, ring, 0, 0, 1.6f, 0.8f, 1.3f, 0.7f);
    };

    // The glint that runs over the superpower glasses.
    r[73] = [](ElementScript& s) {
        const int T = 49;
        s.scene(0, 1.5f);
        ElementNode* glint = s.image("glint", T, s.quad(T, "glasses_glint", 9));
        pop(s, glint, 0, 0.2f, 0.6f, 24, 8, 1);
        ElementNode* small = s.image("glint_small", T, s.quad(T, "glasses_glint", 9));
        pop(s, small, 0, 0.5f, 0.5f, 62, 14, 0.6f);
    };

    // The result screen: the panel arrives (0), the improved-result badge (1), a star (2), the
    // blue star (3).
    r[74] = [](ElementScript& s) {
        const int T = 40;
        // The code places the stars by their corner, at the corner of a star's place on the card.
        s.size(100, 100);
        s.scene(0, 0.6f);
        s.scene(1, 0.6f);
        s.scene(2, 0.5f);
        s.scene(3, 0.5f);
        ElementNode* panel = s.image("panel", T, s.quad(T, "result_panel", 0));
        // The card comes to rest where the layout quads put it (centre 40 above the screen's), so
        // that the texts placed on the screen by those quads land on it.
        s.at(panel, 0).pos(0, 0, -740, Ease::IMMEDIATE).pos(0.45f, 0, -20, Ease::OUT).pos(0.6f, 0, -40, Ease::IN_OUT);
        // The card's face, where the code puts its buttons and text (Display 1) and the stars
        // (Display 2); both ride with the card and span it, so the quads place things from its corner.
        const float cardWidth = 560, cardHeight = 620;
        // The dark plate the light figures are counted on, where the data quad places them.
        ElementNode* plate = s.image(panel, "data_plate", T, s.quad(T, "data_plate", 34));
        s.at(plate, 0).pos(0, 0, 100, Ease::IMMEDIATE);
        s.group(panel, "Display 1", cardWidth, cardHeight);
        s.group(panel, "Display 2", cardWidth, cardHeight);
        // The creature peeks over the card's top edge.
        ElementNode* ribbon = s.image("ribbon", T, s.quad(T, "result_ribbon", 1));
        s.at(ribbon, 0).pos(0, 0, -1040, Ease::IMMEDIATE).pos(0.5f, 0, -355, Ease::OUT).pos(0.6f, 0, -365)
            .scale(0, 0.8f, Ease::IMMEDIATE).scale(0.5f, 1.1f).scale(0.6f, 1);
        ElementNode* badge = s.image("Layer 2", T, s.quad(T, "improved_badge", 5));
        s.at(badge, 1).pos(0, 0, 0, Ease::IMMEDIATE).scale(0, 0, Ease::IMMEDIATE).scale(0.35f, 1.2f, Ease::OUT)
            .scale(0.6f, 1).alpha(0, 0, Ease::IMMEDIATE).alpha(0.2f, 1);
        for (int scene : {2, 3}) {
            const int q = scene == 2 ? s.quad(T, "result_star", 2) : s.quad(T, "result_star_blue", 3);
            ElementNode* star = s.image(scene == 2 ? "star" : "star_blue", T, q);
            s.at(star, scene).scale(0, 2.4f, Ease::IMMEDIATE).scale(0.3f, 0.9f, Ease::IN).scale(0.5f, 1)
                .alpha(0, 0, Ease::IMMEDIATE).alpha(0.2f, 1);
            ElementNode* shine = s.image(scene == 2 ? "star_shine" : "star_blue_shine", T, s.quad(T, "star_shine", 4));
            burst(s, shine, scene, 0.28f, 0.22f, 0.6f, 1.6f);
        }
    };

    // A pack unlocked: its lamp flies in (0), then glows (1).
    r[75] = [](ElementScript& s) {
        const int T = 40;
        s.scene(0, 0.8f);
        s.scene(1, 1.6f);
        ElementNode* lampGlow = s.image("lamp_glow", T, s.quad(T, "unlock_glow", 7));
        s.at(lampGlow, 0).alpha(0, 0, Ease::IMMEDIATE).alpha(0.6f, 0, Ease::IMMEDIATE).alpha(0.8f, 0.6f);
        glow(s, lampGlow, 1, 1.6f, 0.6f, 1.f, 1.1f);
        ElementNode* lamp = s.image("lamp", T, s.quad(T, "unlock_lamp", 6));
        s.at(lamp, 0).pos(0, 700, 0, Ease::IMMEDIATE).pos(0.55f, -20, 0, Ease::OUT).pos(0.8f, 0, 0, Ease::IN_OUT)
            .turn(0, 12, Ease::IMMEDIATE).turn(0.55f, -4).turn(0.8f, 0);
        bob(s, lamp, 1, 1.6f, 0, 0, 4);
    };

    // Stars that twinkle on the hint offer of the result screen.
    r[76] = [](ElementScript& s) {
        const int T = 40;
        s.scene(0, 1.4f);
        for (int k = 0; k < 3; ++k) {
            ElementNode* star = s.image("twinkle_" + std::to_string(k + 1), T, s.quad(T, "twinkle", 8));
            pop(s, star, 0, 0.25f * float(k), 0.7f, -30.f + 30.f * float(k), k == 1 ? -18.f : 0.f, 0.8f);
        }
    };

    // The little wing that beats on the hint offer.
    r[77] = [](ElementScript& s) {
        const int T = 40;
        s.scene(0, 0.6f);
        ElementNode* wing = s.image("wing", T, s.quad(T, "hint_wing", 10));
        s.at(wing, 0).pos(0, 0, 0, Ease::IMMEDIATE).turn(0, 0, Ease::IMMEDIATE).turn(0.15f, -25, Ease::OUT)
            .turn(0.3f, 0, Ease::IN).turn(0.45f, -25, Ease::OUT).turn(0.6f, 0, Ease::IN);
    };

    // Sleep: three Zs rise and fade.
    r[78] = [](ElementScript& s) {
        const int T = 57;
        s.scene(0, 2.0f);
        for (int k = 0; k < 3; ++k) {
            ElementNode* z = s.image("z_" + std::to_string(k + 1), T, s.quad(T, "zzz", 0));
            const float t = 0.35f * float(k), size = 0.5f + 0.2f * float(k);
            s.at(z, 0).pos(0, 30, -40, Ease::IMMEDIATE).pos(t, 30, -40, Ease::IMMEDIATE)
                .pos(t + 1.3f, 60 + 10.f * float(k), -130, Ease::OUT).scale(0, size * 0.5f, Ease::IMMEDIATE)
                .scale(t + 1.3f, size).alpha(0, 0, Ease::IMMEDIATE).alpha(t, 0, Ease::IMMEDIATE).alpha(t + 0.2f, 1)
                .alpha(t + 1.3f, 0);
        }
    };

    // The sweep of the restart button.
    r[79] = [](ElementScript& s) {
        const int T = 34;
        s.scene(0, 0.5f);
        const int first = s.quad(T, "restart_sweep", 0);
        ElementNode* sweep = s.image("sweep", T, first);
        s.at(sweep, 0).frames(0, first, first + 4, 0.08f).alpha(0, 1, Ease::IMMEDIATE).alpha(0.32f, 1).alpha(0.5f, 0);
    };

    // The seasonal collectables: the snowflake and the pumpkin, idle (0) and collected (1).
    for (int row : {80, 81}) {
        r[row] = [row](ElementScript& s) {
            const int T = row == 80 ? 47 : 59;
            s.scene(0, 2.4f);
            s.scene(1, 0.6f);
            ElementNode* halo = s.image("halo", T, s.quad(T, row == 80 ? "snowflake_halo" : "pumpkin_halo", 1));
            glow(s, halo, 0, 2.4f, 0.4f, 0.8f, 1.1f);
            burst(s, halo, 1, 0, 0.6f, 1.f, 2.f, 0.8f);
            ElementNode* item = s.image(row == 80 ? "snowflake" : "pumpkin", T,
                                        s.quad(T, row == 80 ? "snowflake" : "pumpkin", 0));
            bob(s, item, 0, 2.4f, 0, 0, 6);
            s.at(item, 0).turn(0, -8, Ease::IMMEDIATE).turn(1.2f, 8, Ease::IN_OUT).turn(2.4f, -8, Ease::IN_OUT);
            s.at(item, 1).scale(0, 1, Ease::IMMEDIATE).scale(0.2f, 1.3f, Ease::OUT).scale(0.6f, 0, Ease::IN)
                .alpha(0.3f, 1).alpha(0.6f, 0);
            if (row == 81) {
                // The pumpkin's bat flaps beside it.
                ElementNode* bat = s.image("bat", T, s.quad(T, "bat_up", 2));
                PartScene& b = s.at(bat, 0);
                bob(s, bat, 0, 2.4f, 30, -34, 10);
                for (float t = 0; t < 2.4f; t += 0.2f)
                    b.quad(t, int(t * 5 + 0.5f) % 2 ? s.quad(T, "bat_down", 3) : s.quad(T, "bat_up", 2));
                s.at(bat, 1).pos(0, 30, -34, Ease::IMMEDIATE).pos(0.6f, 90, -140, Ease::IN).alpha(0.6f, 0);
            }
        };
    }

    // The shine at the creature when it gets a snowflake or a pumpkin.
    for (int row : {82, 83}) {
        r[row] = [row](ElementScript& s) {
            const int T = row == 82 ? 58 : 63;
            s.scene(0, 1.0f);
            ElementNode* rays = s.image("rays", T, s.quad(T, "shine_rays", 0));
            burst(s, rays, 0, 0, 1.0f, 0.4f, 1.8f);
            spin(s, rays, 0, 1.0f, 0.25f);
            for (int k = 0; k < 3; ++k) {
                ElementNode* spark = s.image("spark_" + std::to_string(k + 1), T, s.quad(T, "shine_spark", 1));
                pop(s, spark, 0, 0.15f * float(k), 0.6f, -40.f + 40.f * float(k), k == 1 ? -50.f : -20.f, 0.7f);
            }
        };
    }

    // The magnet switch: at rest (0), pressed (1) and shining (2).
    r[145] = [](ElementScript& s) {
        const int T = 144;
        s.scene(0, 0.1f);
        s.scene(1, 0.8f);
        s.scene(2, 1.2f);
        ElementNode* ring = s.image("ring", T, s.quad(T, "magnet_ring", 2));
        s.at(ring, 0).alpha(0, 0, Ease::IMMEDIATE);
        burst(s, ring, 1, 0, 0.8f, 0.6f, 1.5f, 0.9f);
        ElementNode* shine = s.image("shine", T, s.quad(T, "magnet_shine", 3));
        s.at(shine, 0).alpha(0, 0, Ease::IMMEDIATE);
        glow(s, shine, 2, 1.2f, 0.3f, 0.9f, 1.1f);
    };

    // A chain link snaps.
    r[146] = [](ElementScript& s) {
        const int T = 117;
        s.scene(0, 0.4f);
        const int first = s.quad(T, "chain_cut", 0);
        ElementNode* cut = s.image("cut", T, first);
        s.at(cut, 0).frames(0, first, first + 5, 0.05f).alpha(0, 1, Ease::IMMEDIATE).alpha(0.25f, 1).alpha(0.4f, 0);
    };

    // A wave of the pause switch runs out over the level.
    r[147] = [](ElementScript& s) {
        const int T = 140;
        s.scene(0, 1.0f);
        ElementNode* wave = s.image("wave", T, s.quad(T, "pause_wave", 0));
        burst(s, wave, 0, 0, 1.0f, 0.3f, 2.2f, 0.8f);
    };

    // A teleport sends: its glow (148); its spiral (149).
    r[148] = [](ElementScript& s) {
        const int T = 133;
        s.scene(0, 0.5f);
        ElementNode* g = s.image("portal_glow", T, s.quad(T, "portal_glow", 3));
        burst(s, g, 0, 0, 0.5f, 0.8f, 1.4f);
    };
    r[149] = [](ElementScript& s) {
        const int T = 133;
        s.scene(0, 1.0f);
        ElementNode* sp = s.image("portal_spiral", T, s.quad(T, "portal_spiral", 4));
        spin(s, sp, 0, 1.0f, 1);
        s.at(sp, 0).scale(0, 0.4f, Ease::IMMEDIATE).scale(0.3f, 1.1f, Ease::OUT).scale(1.0f, 0, Ease::IN)
            .alpha(0, 1, Ease::IMMEDIATE).alpha(0.7f, 1).alpha(1.0f, 0);
    };

    // A bomb goes off.
    r[150] = [](ElementScript& s) {
        const int T = 137;
        s.scene(0, 0.6f);
        const int first = s.quad(T, "explosion", 0);
        ElementNode* boom = s.image("boom", T, first);
        s.at(boom, 0).frames(0, first, first + 6, 0.07f).scale(0, 0.8f, Ease::IMMEDIATE).scale(0.3f, 1.2f, Ease::OUT)
            .alpha(0, 1, Ease::IMMEDIATE).alpha(0.42f, 1).alpha(0.6f, 0);
    };

    // The pause switch: time stops (0), time runs again (1).
    r[151] = [](ElementScript& s) {
        const int T = 135;
        s.scene(0, 0.5f);
        s.scene(1, 0.5f);
        ElementNode* ring = s.image("ring", T, s.quad(T, "pause_ring", 2));
        burst(s, ring, 0, 0, 0.5f, 0.5f, 1.5f);
        s.at(ring, 1).scale(0, 1.5f, Ease::IMMEDIATE).scale(0.5f, 0.5f, Ease::IN).alpha(0, 0, Ease::IMMEDIATE)
            .alpha(0.25f, 0.9f).alpha(0.5f, 0);
        ElementNode* flash = s.image("flash", T, s.quad(T, "pause_flash", 3));
        burst(s, flash, 0, 0, 0.3f, 0.8f, 1.2f);
        burst(s, flash, 1, 0.2f, 0.3f, 0.8f, 1.2f);
    };

    // The shield trigger: touched (0), then waiting (1).
    r[152] = [](ElementScript& s) {
        const int T = 134;
        s.scene(0, 0.6f);
        s.scene(1, 1.6f);
        ElementNode* burstPart = s.image("burst", T, s.quad(T, "shield_burst", 2));
        burst(s, burstPart, 0, 0, 0.6f, 0.6f, 1.8f);
        s.at(burstPart, 1).alpha(0, 0, Ease::IMMEDIATE);
        ElementNode* halo = s.image("halo", T, s.quad(T, "shield_halo", 3));
        glow(s, halo, 1, 1.6f, 0.4f, 0.9f, 1.08f);
        s.at(halo, 0).alpha(0, 1, Ease::IMMEDIATE).alpha(0.6f, 0.4f);
    };

    // Bubbles from the pirate's pipe.
    r[211] = [](ElementScript& s) {
        const int T = 209;
        s.scene(0, 1.6f);
        for (int k = 0; k < 3; ++k) {
            ElementNode* b =
                s.image("bubble_" + std::to_string(k + 1), T, k == 1 ? s.quad(T, "bubble_small", 1) : s.quad(T, "bubble", 0));
            const float t = 0.25f * float(k), x = 40.f + 8.f * float(k);
            s.at(b, 0).pos(0, x, -20, Ease::IMMEDIATE).pos(t, x, -20, Ease::IMMEDIATE)
                .pos(t + 1.1f, x + 14, -120, Ease::OUT).scale(0, 0.4f, Ease::IMMEDIATE).scale(t, 0.4f, Ease::IMMEDIATE)
                .scale(t + 0.5f, 1).alpha(0, 0, Ease::IMMEDIATE).alpha(t, 1, Ease::IMMEDIATE).alpha(t + 0.9f, 1)
                .alpha(t + 1.1f, 0);
        }
    };

    // The doors of the fortress support: they close over the creature (0) and open again (1).
    r[235] = [](ElementScript& s) {
        const int T = 234;
        s.scene(0, 0.45f);
        s.scene(1, 0.45f);
        ElementNode* left = s.image("door_left", T, s.quad(T, "door_left", 1));
        ElementNode* right = s.image("door_right", T, s.quad(T, "door_right", 2));
        s.at(left, 0).pos(0, -110, -60, Ease::IMMEDIATE).pos(0.35f, -36, -60, Ease::IN).pos(0.45f, -40, -60);
        s.at(right, 0).pos(0, 110, -60, Ease::IMMEDIATE).pos(0.35f, 36, -60, Ease::IN).pos(0.45f, 40, -60);
        s.at(left, 1).pos(0, -40, -60, Ease::IMMEDIATE).pos(0.4f, -110, -60, Ease::OUT).alpha(0.3f, 1)
            .alpha(0.45f, 0);
        s.at(right, 1).pos(0, 40, -60, Ease::IMMEDIATE).pos(0.4f, 110, -60, Ease::OUT).alpha(0.3f, 1)
            .alpha(0.45f, 0);
    };

    // The glow of a candy caught by the magnet.
    r[300] = [](ElementScript& s) {
        const int T = 298;
        s.scene(0, 1.0f);
        ElementNode* g = s.image("magnet_fx_glow", T, s.quad(T, "magnet_glow", 40));
        glow(s, g, 0, 1.0f, 0.5f, 1.f, 1.15f);
    };

    // The radio signal between a candy and the flying support.
    r[317] = [](ElementScript& s) {
        const int T = 316;
        s.scene(0, 1.2f);
        for (int k = 0; k < 3; ++k) {
            ElementNode* ring = s.image("signal_" + std::to_string(k + 1), T, s.quad(T, "signal_ring", 0) + k);
            burst(s, ring, 0, 0.3f * float(k), 0.6f, 0.5f, 1.4f, 0.9f);
        }
    };
    r[318] = [](ElementScript& s) {
        const int T = 315;
        s.scene(0, 0.8f);
        const int first = s.quad(T, "beacon", 0);
        ElementNode* light = s.image("beacon", T, first);
        s.at(light, 0).frames(0, first, first + 3, 0.2f);
        ElementNode* halo = s.image("beacon_halo", 316, s.quad(316, "signal_ring", 0));
        glow(s, halo, 0, 0.8f, 0.3f, 0.8f, 1.1f);
    };

    // The cartoon player's background (no scene is played).
    r[356] = [](ElementScript& s) {
        const int T = 335;
        s.size(640, 960);
        s.scene(0, 0.1f);
        ElementNode* back = s.image("player_back", T, s.quad(T, "player_back", 0));
        still(s, back, 0);
        ElementNode* frame = s.image("player_frame", T, s.quad(T, "player_frame", 1));
        still(s, frame, 0);
    };

    // The round menu button (no scene is played).
    r[358] = [](ElementScript& s) {
        const int T = 338;
        s.scene(0, 0.1f);
        ElementNode* button = s.image("button", T, s.quad(T, "button_round", 0));
        still(s, button, 0);
        ElementNode* shine = s.image("button_shine", T, s.quad(T, "button_round_shine", 1));
        still(s, shine, 0, -8, -10);
    };

    // The loading screen: the jar comes in (0), fills as the load goes on (1), goes (2).
    r[364] = [](ElementScript& s) {
        const int T = 347;
        s.scene(0, 0.5f);
        s.scene(1, 3.0f);
        s.scene(2, 0.5f);
        ElementNode* back = s.image("loading_back", T, s.quad(T, "loading_back", 0));
        const int jarFirst = s.quad(T, "jar", 1);
        ElementNode* jar = s.image("jar", T, jarFirst);
        for (ElementNode* p : {back, jar}) {
            s.at(p, 0).pos(0, 0, 500, Ease::IMMEDIATE).pos(0.5f, 0, 0, Ease::OUT);
            still(s, p, 1);
            s.at(p, 2).pos(0, 0, 0, Ease::IMMEDIATE).pos(0.5f, 0, -600, Ease::IN);
        }
        s.at(jar, 0).quad(0, jarFirst);
        s.at(jar, 1).frames(0, jarFirst, jarFirst + 29, 0.1f);
        s.at(jar, 2).quad(0, jarFirst + 29);
        ElementNode* wumpet = s.image("loading_wumpet", T, s.quad(T, "loading_wumpet", 31));
        s.at(wumpet, 0).pos(0, 0, -600, Ease::IMMEDIATE).pos(0.5f, 0, -150, Ease::OUT);
        PartScene& w = s.at(wumpet, 1);
        w.pos(0, 0, -150, Ease::IMMEDIATE);
        for (int k = 0; k < 6; ++k)
            w.pos(0.25f + 0.5f * float(k), 0, -162, Ease::OUT).pos(0.5f + 0.5f * float(k), 0, -150, Ease::IN);
        s.at(wumpet, 2).pos(0, 0, -150, Ease::IMMEDIATE).pos(0.5f, 0, -750, Ease::IN);
    };

    // The daily gift: boxes appear, the picked one opens, the others are revealed.
    r[365] = [](ElementScript& s) {
        const int T = 355;
        s.scene(0, 1.2f);  // the picked box opens
        s.scene(1, 1.0f);  // a flash behind it
        s.scene(2, 0.8f);  // a box not picked is revealed
        s.scene(3, 1.0f);  // a pause, played hidden
        s.scene(4, 0.45f); // a box comes into view
        s.scene(5, 0.15f); // the pause between appearances
        s.scene(6, 0.6f);  // the title stars appear
        s.scene(7, 1.6f);  // and twinkle
        ElementNode* flash = s.image("flash", T, s.quad(T, "gift_flash", 3));
        burst(s, flash, 1, 0, 1.0f, 0.6f, 1.6f);
        spin(s, flash, 1, 1.0f, 0.25f);
        ElementNode* box = s.image("box", T, s.quad(T, "gift_box", 0));
        ElementNode* lid = s.image("lid", T, s.quad(T, "gift_lid", 1));
        ElementNode* item = s.group("_item");
        ElementNode* small = s.group("_number_small");
        ElementNode* big = s.group("_number_big");
        // Opening: the box shakes, the lid flies, the gift rises with its amount.
        s.at(box, 0).pos(0, 0, 20, Ease::IMMEDIATE).turn(0, 0).turn(0.1f, -6).turn(0.2f, 6).turn(0.3f, -6)
            .turn(0.4f, 0).alpha(0.5f, 1).alpha(0.8f, 0);
        s.at(lid, 0).pos(0, 0, -30, Ease::IMMEDIATE).pos(0.4f, 0, -30).pos(0.8f, 60, -200, Ease::OUT)
            .turn(0.4f, 0).turn(0.8f, 40).alpha(0.6f, 1).alpha(0.8f, 0);
        s.at(item, 0).pos(0, 0, 20, Ease::IMMEDIATE).pos(0.4f, 0, 20).pos(0.8f, 0, -20, Ease::OUT)
            .scale(0, 0, Ease::IMMEDIATE).scale(0.4f, 0, Ease::IMMEDIATE).scale(0.8f, 1.2f, Ease::OUT).scale(1.0f, 1);
        s.at(big, 0).pos(0, 0, 60, Ease::IMMEDIATE).alpha(0, 0, Ease::IMMEDIATE).alpha(0.8f, 0, Ease::IMMEDIATE)
            .alpha(1.0f, 1).scale(0.8f, 0.5f, Ease::IMMEDIATE).scale(1.1f, 1, Ease::OUT);
        // Revealed: the lid slides off and the gift shows, smaller.
        s.at(box, 2).pos(0, 0, 20, Ease::IMMEDIATE).alpha(0, 1, Ease::IMMEDIATE).alpha(0.5f, 0.6f);
        s.at(lid, 2).pos(0, 0, -30, Ease::IMMEDIATE).pos(0.4f, 50, -60, Ease::OUT).alpha(0.2f, 1).alpha(0.4f, 0);
        s.at(item, 2).pos(0, 0, 0, Ease::IMMEDIATE).scale(0, 0, Ease::IMMEDIATE).scale(0.5f, 0.7f, Ease::OUT)
            .alpha(0, 1, Ease::IMMEDIATE);
        s.at(small, 2).pos(0, 0, 50, Ease::IMMEDIATE).alpha(0, 0, Ease::IMMEDIATE).alpha(0.4f, 0, Ease::IMMEDIATE)
            .alpha(0.8f, 1);
        // Coming into view.
        s.at(box, 4).pos(0, 0, 20, Ease::IMMEDIATE).scale(0, 0, Ease::IMMEDIATE).scale(0.3f, 1.15f, Ease::OUT)
            .scale(0.45f, 1).alpha(0, 1, Ease::IMMEDIATE);
        s.at(lid, 4).pos(0, 0, -30, Ease::IMMEDIATE).scale(0, 0, Ease::IMMEDIATE).scale(0.3f, 1.15f, Ease::OUT)
            .scale(0.45f, 1).alpha(0, 1, Ease::IMMEDIATE);
        // The pause after a reveal keeps the boxes as they are.
        for (ElementNode* p : {box, lid})
            s.at(p, 3).alpha(0, 1, Ease::IMMEDIATE);
        for (int k = 0; k < 3; ++k) {
            ElementNode* star = s.image("title_star_" + std::to_string(k + 1), T, s.quad(T, "title_star", 2));
            const float x = -120.f + 120.f * float(k), y = k == 1 ? -24.f : 0.f;
            s.at(star, 6).pos(0, x, y, Ease::IMMEDIATE).scale(0, 0, Ease::IMMEDIATE)
                .scale(0.1f * float(k), 0, Ease::IMMEDIATE).scale(0.1f * float(k) + 0.35f, 1.2f, Ease::OUT)
                .scale(0.1f * float(k) + 0.45f, 1);
            s.at(star, 7).pos(0, x, y, Ease::IMMEDIATE).scale(0, 1, Ease::IMMEDIATE)
                .scale(0.4f + 0.3f * float(k), 1.12f, Ease::IN_OUT).scale(1.6f, 1, Ease::IN_OUT);
        }
    };
    return r;
}

// The ancestors, one per level pack: their file's scenes in the order the code plays them.
struct Ancestor {
    int row;
    const char* name; // of its costume in the parts atlas
    int costume;      // first costume quad in the parts atlas
    float tint[3];
    std::vector<Act> acts; // by scene index
};

const std::vector<Ancestor>& ancestors()
{
    using A = Act;
    const std::vector<Act> common = {A::IDLE, A::EXCITED, A::MOUTH_OPEN, A::MOUTH_CLOSE, A::PUZZLED,
                                     A::FAIL, A::CHEW,    A::SLEEP,      A::CHAT_LEFT,   A::CHEW_TO_SLEEP};
    static const std::vector<Ancestor> all = {
        {185, "viking", 30, {0.85f, 0.72f, 0.55f}, common}, // the viking
        {197, "painter", 33, {0.95f, 0.8f, 0.9f},
         {A::IDLE, A::EXCITED, A::PUZZLED, A::SLEEP, A::CHAT_LEFT, A::MOUTH_OPEN, A::MOUTH_CLOSE, A::FAIL, A::CHEW,
          A::CHEW_TO_SLEEP}}, // the painter
        {210, "pirate", 36, {0.7f, 0.85f, 0.75f}, common}, // the pirate
        {223, "pharaoh", 39, {0.95f, 0.88f, 0.6f}, common}, // the pharaoh
        {236, "caesar", 42,
         {0.9f, 0.75f, 0.75f},
         {A::IDLE, A::EXCITED, A::MOUTH_OPEN, A::MOUTH_CLOSE, A::PUZZLED, A::FAIL, A::CHEW, A::CHAT_LEFT, A::SLEEP,
          A::CHEW_TO_SLEEP}}, // the caesar
        {249, "prehistoric", 21,
         {1, 1, 1},
         {A::IDLE, A::SLEEP, A::CHAT_LEFT, A::CHEW_TO_SLEEP, A::GREETING, A::HUNGRY, A::CHEW, A::EXCITED, A::PUZZLED,
          A::ROLL, A::MOUTH_OPEN, A::MOUTH_CLOSE, A::FAIL}}, // the prehistoric one, in its own atlas
        {261, "disco", 45,
         {0.85f, 0.75f, 1.f},
         {A::IDLE, A::EXCITED, A::MOUTH_OPEN, A::MOUTH_CLOSE, A::PUZZLED, A::FAIL, A::CHEW, A::CHEW_TO_SLEEP, A::SLEEP,
          A::CHAT_LEFT}}, // the disco dancer
        {273, "sheriff", 48, {0.9f, 0.8f, 0.65f}, common}, // the sheriff
        {286, "emperor", 51, {1.f, 0.85f, 0.7f}, common},  // the emperor
        {299, "inventor", 54, {0.75f, 0.8f, 0.9f}, common}, // the inventor
        {319, "cyborg", 57, {0.7f, 0.9f, 0.95f}, common}, // the cyborg
    };
    return all;
}

} // namespace

bool hasGameElement(int row)
{
    static const std::map<int, Recipe> all = recipes();
    // The plain creature, and the same in its winter and Halloween hats.
    if (all.count(row) || row == 65 || row == 66 || row == 67)
        return true;
    for (const Ancestor& a : ancestors())
        if (a.row == row)
            return true;
    return false;
}

ElementBuilder gameElement(const CatalogueRow& row, const Sources& sources)
{
    const std::string what = row.describe();
    if (row.id == 65 || row.id == 66 || row.id == 67) {
        CreatureLook look;
        look.hatTexture = row.id == 66 ? 51 : row.id == 67 ? 52 : -1;
        return creatureFile(what, &sources, look, plainCreatureScenes()).finish();
    }
    for (const Ancestor& a : ancestors()) {
        if (a.row != row.id)
            continue;
        CreatureLook look;
        look.texture = a.row == 249 ? 248 : 50;
        look.firstCostume = a.costume;
        look.costume = a.name;
        for (int k = 0; k < 3; ++k)
            look.tint[k] = a.tint[k];
        std::vector<CreatureScene> scenes;
        for (size_t i = 0; i < a.acts.size(); ++i)
            scenes.push_back(CreatureScene{int(i), a.acts[i]});
        return creatureFile(what, &sources, look, scenes).finish();
    }
    static const std::map<int, Recipe> all = recipes();
    const auto it = all.find(row.id);
    if (it == all.end())
        throw BundleError(what + ": no element recipe");
    ElementScript s(what, &sources);
    it->second(s);
    return s.finish();
}

} // namespace bundle
