/*
 * Turns a look and a list of scenes into one creature's animation. creatureFile lays out a rig of
 * image parts, each with its resting place, and looks up the quads for eyes, mouth and glasses.
 * Then, scene by scene, it declares the length and lets a SceneWriter set the keys of the act on
 * those shared parts. Parts have to exist before a scene moves them, and the order they are made
 * in is the drawing order. Moves are offsets from the resting place, with y growing downwards, so
 * one act fits every costume.
 */
#include "CreatureRecipes.h"

#include <utility>

namespace bundle {

namespace {

// The parts atlas, as the creature files use it (the prehistoric ancestor's own atlas follows the
// same order). Costume quads come three to an ancestor: headwear, face, prop.
enum PartQuad {
    // The values are quad numbers in the atlas and indices into QUAD_NAMES at once. Eyes run
    // without a gap from 4 to 10 and mouths from 11 to 18; the rig's tables of 7 and 8 depend on
    // it, so a new expression changes the enum, the names, the table and its loop.
    BODY = 0, BELLY, ARM_LEFT, ARM_RIGHT,
    EYES_OPEN, EYES_HALF, EYES_CLOSED, EYES_HAPPY, EYES_WIDE, EYES_PUZZLED, EYES_SAD,
    MOUTH_SMILE, MOUTH_SMALL, MOUTH_HALF, MOUTH_WIDE, MOUTH_CHEW_A, MOUTH_CHEW_B, MOUTH_SAD, MOUTH_SLEEPY,
    GLASSES,
};

// Indexed by PartQuad, so both lists must keep the same order: GLASSES is 19 and finds the
// twentieth name.
const char* const QUAD_NAMES[] = {
    "body", "belly", "arm_left", "arm_right",
    "eyes_open", "eyes_half", "eyes_closed", "eyes_happy", "eyes_wide", "eyes_puzzled", "eyes_sad",
    "mouth_smile", "mouth_small", "mouth_half", "mouth_wide", "mouth_chew_a", "mouth_chew_b", "mouth_sad",
    "mouth_sleepy", "glasses",
};

// A part and where it rests. Acts work out each position from x and y afresh, so offsets do not
// add up from key to key.
struct Placed {
    ElementNode* node;
    float x, y;
};

// What all scenes of one file share. `s` points at the script local to creatureFile, so a rig is
// of use only while that function runs. The node of `glasses` stays null when no scene has the
// superpower.
struct Rig {
    ElementScript* s;
    std::vector<Placed> movers; // every part that moves with the body
    Placed body{}, belly{}, eyes{}, mouth{}, armL{}, armR{}, glasses{};
    std::vector<Placed> costume;
    int eyesQuad[7]{}, mouthQuad[8]{};
    int glassesQuad = GLASSES;
    float tint[3] = {1, 1, 1};
};

// Sets the keys of a single scene. It refers to the rig without owning it, and tests sp_ before
// each use of the glasses, whose node may be null.
class SceneWriter {
public:
    SceneWriter(Rig& rig, int scene, bool superpower) : r_(rig), scene_(scene), sp_(superpower) {}

    PartScene& at(const Placed& p) { return r_.s->at(p.node, scene_); }

    // Every part that rides on the body, moved by (dx, dy) from its place.
    void all(float t, float dx, float dy, Ease e = Ease::IN_OUT)
    {
        // The parts are not children of the body, so each needs a key of its own with the same
        // offset.
        for (const Placed& p : r_.movers)
            at(p).pos(t, p.x + dx, p.y + dy, e);
        for (const Placed& p : r_.costume)
            at(p).pos(t, p.x + dx, p.y + dy, e);
        if (sp_)
            at(r_.glasses).pos(t, r_.glasses.x + dx, r_.glasses.y + dy, e);
    }
    void fade(float t, float a, Ease e = Ease::LINEAR)
    {
        for (const Placed& p : r_.movers) {
            // Only the body and arms take the tint; belly, eyes and mouth stay white. With the
            // tint 0.85, 0.72, 0.55 the body gets that colour and the belly 1, 1, 1, both with
            // alpha `a`.
            const bool body = p.node == r_.body.node || p.node == r_.armL.node || p.node == r_.armR.node;
            at(p).color(t, body ? r_.tint[0] : 1, body ? r_.tint[1] : 1, body ? r_.tint[2] : 1, a, e);
        }
        for (const Placed& p : r_.costume)
            at(p).alpha(t, a, e);
        if (sp_)
            at(r_.glasses).alpha(t, a, e);
    }
    void grow(float t, float s, Ease e = Ease::LINEAR)
    {
        // Scales each part at its own place: positions are not touched, so the parts do not spread
        // apart as they grow.
        for (const Placed& p : r_.movers)
            at(p).scale(t, s, e);
        for (const Placed& p : r_.costume)
            at(p).scale(t, s, e);
        if (sp_)
            at(r_.glasses).scale(t, s, e);
    }
    // `which` must be one of the EYES_ values, as it is turned into a table index unchecked:
    // EYES_HAPPY is 7, less 4 gives entry 3. The mouth works alike from MOUTH_SMILE.
    void eyes(float t, int which) { at(r_.eyes).quad(t, r_.eyesQuad[which - EYES_OPEN]); }
    void mouth(float t, int which) { at(r_.mouth).quad(t, r_.mouthQuad[which - MOUTH_SMILE]); }
    void look(float t, float dx, float dy, Ease e = Ease::IN_OUT)
    {
        at(r_.eyes).pos(t, r_.eyes.x + dx, r_.eyes.y + dy, e);
    }
    // Stretches the body alone; belly, face and costume keep their size.
    void breathe(float t, float sx, float sy, Ease e = Ease::IN_OUT) { at(r_.body).scale(t, sx, sy, e); }
    // A positive `lift` raises both arms, and `swing` turns them in mirror image. Negative values
    // let them droop, as FAIL does with -8 and -20.
    void arms(float t, float lift, float swing, Ease e = Ease::IN_OUT)
    {
        at(r_.armL).pos(t, r_.armL.x, r_.armL.y - lift, e).turn(t, swing, e);
        at(r_.armR).pos(t, r_.armR.x, r_.armR.y - lift, e).turn(t, -swing, e);
    }
    // Talking: the mouth opens and closes from `t` to `until`.
    void talk(float t, float until, float step = 0.12f)
    {
        bool open = true;
        // From 0.1 to 1.0 the keys fall at 0.10, 0.22 and so on to 0.94, half open first and then
        // small by turns. The smile at `until` closes the mouth whichever turn came last.
        for (float k = t; k < until; k += step, open = !open)
            mouth(k, open ? MOUTH_HALF : MOUTH_SMALL);
        mouth(until, MOUTH_SMILE);
    }

    void write(Act act)
    {
        // Every part starts in place, seen, at its size; the acts move from there.
        all(0, 0, 0, Ease::IMMEDIATE);
        // This also gives the body and arms their tint, which acts that never fade would otherwise
        // lack.
        fade(0, 1, Ease::IMMEDIATE);
        if (sp_)
            at(r_.glasses).quad(0, r_.glassesQuad);
        switch (act) {
        case Act::IDLE:
            eyes(0, EYES_OPEN), mouth(0, MOUTH_SMILE);
            // Body and breath end where they began, so the scene can follow itself without a jump;
            // the blink is over by 1.74.
            all(1.0f, 0, -3), all(2.0f, 0, 0);
            breathe(0, 1, 1), breathe(1.0f, 1.03f, 0.97f), breathe(2.0f, 1, 1);
            eyes(1.55f, EYES_HALF), eyes(1.6f, EYES_CLOSED), eyes(1.68f, EYES_HALF), eyes(1.74f, EYES_OPEN);
            break;
        case Act::IDLE2:
            eyes(0, EYES_OPEN), mouth(0, MOUTH_SMILE);
            // Two keys with the same value hold the gaze: it rests at -7 from 0.4 to 1.0. Without
            // the second one the eyes would drift back at once.
            look(0, 0, 0), look(0.4f, -7, 0), look(1.0f, -7, 0), look(1.4f, 7, 0), look(2.0f, 7, 0),
                look(2.4f, 0, 0);
            arms(0, 0, 0), arms(1.2f, 4, 8), arms(2.4f, 0, 0);
            break;
        case Act::IDLE3:
            eyes(0, EYES_OPEN), mouth(0, MOUTH_SMILE);
            all(0.25f, 0, -14, Ease::OUT), all(0.5f, 0, 0, Ease::IN), all(0.75f, 0, -10, Ease::OUT),
                all(1.0f, 0, 0, Ease::IN);
            eyes(0.2f, EYES_HAPPY), mouth(0.2f, MOUTH_SMALL), eyes(1.1f, EYES_OPEN), mouth(1.1f, MOUTH_SMILE);
            break;
        case Act::EXCITED:
            eyes(0, EYES_HAPPY), mouth(0, MOUTH_WIDE);
            all(0.2f, 0, -24, Ease::OUT), all(0.4f, 0, 0, Ease::IN), all(0.6f, 0, -18, Ease::OUT),
                all(0.8f, 0, 0, Ease::IN);
            arms(0, 0, 0), arms(0.2f, 20, 35), arms(0.8f, 20, 35), arms(1.2f, 0, 0);
            mouth(1.0f, MOUTH_SMILE), eyes(1.05f, EYES_OPEN);
            break;
        case Act::MOUTH_OPEN:
            eyes(0, EYES_WIDE), mouth(0, MOUTH_SMALL), mouth(0.12f, MOUTH_HALF), mouth(0.24f, MOUTH_WIDE);
            breathe(0, 1, 1), breathe(0.3f, 1.05f, 0.96f, Ease::OUT);
            break;
        case Act::MOUTH_CLOSE:
            // Starts from the stretched body, 1.05 by 0.96, that MOUTH_OPEN ends with, so the two
            // acts join. Change one and the other must follow.
            eyes(0, EYES_OPEN), mouth(0, MOUTH_HALF), mouth(0.12f, MOUTH_SMALL), mouth(0.24f, MOUTH_SMILE);
            breathe(0, 1.05f, 0.96f), breathe(0.3f, 1, 1, Ease::OUT);
            break;
        case Act::PUZZLED:
            eyes(0, EYES_PUZZLED), mouth(0, MOUTH_SMALL);
            at(r_.body).turn(0, 0).turn(0.35f, 6).turn(0.8f, -6).turn(1.2f, 0);
            look(0, 0, 0), look(0.35f, 4, -2), look(0.8f, -4, -2), look(1.2f, 0, 0);
            eyes(1.25f, EYES_OPEN), mouth(1.25f, MOUTH_SMILE);
            break;
        case Act::FAIL:
            eyes(0, EYES_SAD), mouth(0, MOUTH_SAD);
            // A positive offset sinks the creature; it stays 6 down from 0.6 to 1.3 and is back in
            // place at 1.6.
            all(0.6f, 0, 6), all(1.3f, 0, 6), all(1.6f, 0, 0);
            breathe(0, 1, 1), breathe(0.6f, 1.05f, 0.9f), breathe(1.3f, 1.05f, 0.9f), breathe(1.6f, 1, 1);
            arms(0, 0, 0), arms(0.6f, -8, -20), arms(1.6f, 0, 0);
            break;
        case Act::CHEW: {
            eyes(0, EYES_HAPPY);
            bool a = true;
            // The two chewing mouths change places every 0.15 seconds, the body squashing a little
            // with the first and stretching with the second. The key after the loop brings the
            // body back to its own size.
            for (float t = 0; t < 1.2f; t += 0.15f, a = !a) {
                mouth(t, a ? MOUTH_CHEW_A : MOUTH_CHEW_B);
                breathe(t, a ? 1.03f : 0.99f, a ? 0.98f : 1.01f);
            }
            breathe(1.2f, 1, 1);
            break;
        }
        case Act::CHEW_TO_SLEEP:
            eyes(0, EYES_OPEN), mouth(0, MOUTH_CHEW_A), mouth(0.3f, MOUTH_SMILE), mouth(0.8f, MOUTH_SLEEPY);
            eyes(0.5f, EYES_HALF), eyes(0.9f, EYES_CLOSED);
            // Ends 4 lower with eyes closed and the sleepy mouth, the very pose SLEEP starts from.
            all(1.2f, 0, 4);
            break;
        case Act::SLEEP:
            eyes(0, EYES_CLOSED), mouth(0, MOUTH_SLEEPY);
            all(0, 0, 4, Ease::IMMEDIATE), all(2.4f, 0, 4);
            breathe(0, 1, 1), breathe(1.2f, 1.04f, 0.96f), breathe(2.4f, 1, 1);
            break;
        case Act::APPEAR:
            eyes(0, EYES_HAPPY), mouth(0, MOUTH_SMILE);
            // Overshoots to 1.15 before settling at 1, which gives the arrival its bounce.
            grow(0, 0, Ease::IMMEDIATE), grow(0.5f, 1.15f, Ease::OUT), grow(0.8f, 1, Ease::IN_OUT);
            fade(0, 0, Ease::IMMEDIATE), fade(0.3f, 1);
            eyes(0.7f, EYES_OPEN);
            break;
        case Act::DISAPPEAR:
            eyes(0, EYES_HAPPY), mouth(0, MOUTH_WIDE);
            grow(0, 1, Ease::IMMEDIATE), grow(0.3f, 1.15f, Ease::OUT), grow(0.8f, 0, Ease::IN);
            // The key at 0.5 keeps the creature opaque until then; without it the fade would
            // stretch over the whole scene from the key at 0.
            fade(0.5f, 1), fade(0.8f, 0);
            break;
        case Act::CHAT_LEFT:
        case Act::CHAT_RIGHT:
        case Act::CHAT_TOP:
        case Act::CHAT_DOWN: {
            // Each direction moves the gaze along one axis only: CHAT_LEFT gives (-8, 0) and
            // CHAT_DOWN gives (0, 5).
            const float dx = act == Act::CHAT_LEFT ? -8.f : act == Act::CHAT_RIGHT ? 8.f : 0.f;
            const float dy = act == Act::CHAT_TOP ? -6.f : act == Act::CHAT_DOWN ? 5.f : 0.f;
            eyes(0, EYES_OPEN);
            look(0, 0, 0), look(0.15f, dx, dy), look(1.05f, dx, dy), look(1.2f, 0, 0);
            talk(0.1f, 1.0f);
            break;
        }
        case Act::ENVY:
            eyes(0, EYES_SAD), mouth(0, MOUTH_SAD);
            look(0, 0, 0), look(0.3f, 8, 0), look(1.1f, 8, 0), look(1.4f, 0, 0);
            breathe(0, 1, 1), breathe(0.7f, 0.97f, 1.03f), breathe(1.4f, 1, 1);
            break;
        case Act::GREETING:
            eyes(0, EYES_HAPPY), mouth(0, MOUTH_WIDE);
            // Only the right arm waves, so its keys are set directly rather than through arms(),
            // which moves both. It is held up until 1.3 while the turns swing it.
            at(r_.armR).pos(0, r_.armR.x, r_.armR.y).pos(0.2f, r_.armR.x + 4, r_.armR.y - 26, Ease::OUT)
                .pos(1.3f, r_.armR.x + 4, r_.armR.y - 26).pos(1.5f, r_.armR.x, r_.armR.y);
            at(r_.armR).turn(0, 0).turn(0.2f, -35).turn(0.45f, 10).turn(0.7f, -35).turn(0.95f, 10)
                .turn(1.2f, -35).turn(1.5f, 0);
            mouth(1.3f, MOUTH_SMILE);
            break;
        case Act::HUNGRY:
            eyes(0, EYES_WIDE);
            // Keys at 0, 0.3, 0.6, 0.9 and 1.2: even steps are wide, odd ones half open, so it
            // ends wide before the smile at 1.5.
            for (int k = 0; k < 5; ++k)
                mouth(0.3f * float(k), k % 2 ? MOUTH_HALF : MOUTH_WIDE);
            arms(0, 0, 0), arms(0.3f, 14, 25), arms(1.2f, 14, 25), arms(1.5f, 0, 0);
            mouth(1.5f, MOUTH_SMILE);
            break;
        case Act::ROLL:
            eyes(0, EYES_HAPPY), mouth(0, MOUTH_SMALL);
            all(0.4f, -24, 0), all(1.2f, 24, 0), all(1.6f, 0, 0);
            // Only the body turns; the other parts just slide along with it.
            at(r_.body).turn(0, 0).turn(0.4f, -20).turn(1.2f, 20).turn(1.6f, 0);
            break;
        case Act::HAT_ON:
            eyes(0, EYES_WIDE), mouth(0, MOUTH_SMALL);
            // The glasses drop in from 70 above their place and are fully seen by 0.3, before they
            // land at 0.5.
            if (sp_)
                at(r_.glasses).pos(0, r_.glasses.x, r_.glasses.y - 70, Ease::IMMEDIATE)
                    .pos(0.5f, r_.glasses.x, r_.glasses.y, Ease::OUT).alpha(0, 0, Ease::IMMEDIATE).alpha(0.3f, 1);
            eyes(0.6f, EYES_HAPPY), mouth(0.6f, MOUTH_SMILE);
            break;
        }
    }

private:
    Rig& r_;
    int scene_;
    bool sp_;
};

// Seconds each act lasts. No act sets a key later than its length, so whoever moves an act's last
// key must check the number here.
float lengthOf(Act act)
{
    switch (act) {
    case Act::IDLE: return 2.0f;
    case Act::IDLE2: return 2.4f;
    case Act::IDLE3: return 1.2f;
    case Act::EXCITED: return 1.2f;
    case Act::MOUTH_OPEN: case Act::MOUTH_CLOSE: return 0.35f;
    case Act::PUZZLED: return 1.4f;
    case Act::FAIL: return 1.6f;
    case Act::CHEW: return 1.2f;
    case Act::CHEW_TO_SLEEP: return 1.2f;
    case Act::SLEEP: return 2.4f;
    case Act::APPEAR: case Act::DISAPPEAR: return 0.8f;
    case Act::CHAT_LEFT: case Act::CHAT_RIGHT: case Act::CHAT_TOP: case Act::CHAT_DOWN: return 1.2f;
    case Act::ENVY: return 1.4f;
    case Act::GREETING: case Act::HUNGRY: return 1.5f;
    case Act::ROLL: return 1.6f;
    case Act::HAT_ON: return 1.2f;
    }
    // Every present act has its case above; a new one without a case would last one second.
    return 1.0f;
}

} // namespace

// The indices run from 0 to 27 without a gap, and those from 19 on wear the glasses. Acts may
// repeat under several indices: 26 and 27 both sleep.
std::vector<CreatureScene> plainCreatureScenes()
{
    return {
        {0, Act::IDLE},           {1, Act::IDLE2},          {2, Act::EXCITED},      {3, Act::MOUTH_OPEN},
        {4, Act::MOUTH_CLOSE},    {5, Act::PUZZLED},        {6, Act::FAIL},         {7, Act::CHEW},
        {8, Act::CHEW_TO_SLEEP},  {9, Act::SLEEP},          {10, Act::APPEAR},      {11, Act::DISAPPEAR},
        {12, Act::IDLE3},         {13, Act::CHAT_LEFT},     {14, Act::CHAT_RIGHT},  {15, Act::CHAT_TOP},
        {16, Act::CHAT_DOWN},     {17, Act::ENVY},          {18, Act::GREETING},    {19, Act::IDLE2, true},
        {20, Act::IDLE, true},    {21, Act::MOUTH_OPEN, true}, {22, Act::MOUTH_CLOSE, true}, {23, Act::CHEW, true},
        {24, Act::CHEW_TO_SLEEP, true}, {25, Act::HAT_ON, true}, {26, Act::SLEEP, true}, {27, Act::SLEEP, true},
    };
}

ElementScript creatureFile(const std::string& what, const Sources* sources, const CreatureLook& look,
                           const std::vector<CreatureScene>& scenes)
{
    ElementScript s(what, sources);
    s.size(140, 140);
    const int tex = look.texture;
    // Passes a part's name together with its expected number, and the rig uses the quad that comes
    // back.
    auto q = [&](int index) { return s.quad(tex, QUAD_NAMES[index], index); };
    Rig rig;
    rig.s = &s;
    auto place = [&](const std::string& name, int quad, float x, float y) {
        return Placed{s.image(name, tex, quad), x, y};
    };
    // Drawing order: arms behind the body, the face on it, the costume on top.
    rig.armL = place("arm_left", q(ARM_LEFT), -54, 12);
    rig.armR = place("arm_right", q(ARM_RIGHT), 54, 12);
    rig.body = place("body", q(BODY), 0, 0);
    rig.belly = place("belly", q(BELLY), 0, 22);
    rig.eyes = place("eyes", q(EYES_OPEN), 0, -18);
    rig.mouth = place("mouth", q(MOUTH_SMILE), 0, 16);
    // Copies the places, so it has to come after they are all set. Costume and glasses stay out:
    // they take no tint, and the glasses belong to some scenes only.
    rig.movers = {rig.armL, rig.armR, rig.body, rig.belly, rig.eyes, rig.mouth};
    // Looks up every expression once for all scenes; the counts 7 and 8 are the spans of the eyes
    // and mouths in PartQuad.
    for (int k = 0; k < 7; ++k)
        rig.eyesQuad[k] = q(EYES_OPEN + k);
    for (int k = 0; k < 8; ++k)
        rig.mouthQuad[k] = q(MOUTH_SMILE + k);
    // The three quads lie in the order headwear, face, prop, but the face is made first so that
    // the headwear is drawn over it. A costume starting at 30 takes 31 for the face, 30 for the
    // headwear and 32 for the prop.
    if (look.firstCostume >= 0) {
        auto costume = [&](const char* piece, int k) { return s.quad(tex, look.costume + piece, look.firstCostume + k); };
        rig.costume.push_back(Placed{s.image("face", tex, costume("_face", 1)), 0, 4});
        rig.costume.push_back(Placed{s.image("headwear", tex, costume("_headwear", 0)), 0, -62});
        rig.costume.push_back(Placed{s.image("prop", tex, costume("_prop", 2)), 62, 20});
    }
    // The hat comes from a texture of its own and joins the costume, so it moves, fades and grows
    // with the rest.
    if (look.hatTexture >= 0)
        rig.costume.push_back(Placed{s.image("hat", look.hatTexture, s.quad(look.hatTexture, "hat", 0)), 0, -66});
    bool superpower = false;
    // One scene with the superpower is enough to need the part. It is made last and so drawn over
    // the costume.
    for (const CreatureScene& c : scenes)
        superpower = superpower || c.superpower;
    if (superpower)
        rig.glasses = Placed{s.image("glasses", tex, q(GLASSES)), 0, -18};
    rig.glassesQuad = q(GLASSES);
    for (int k = 0; k < 3; ++k)
        rig.tint[k] = look.tint[k];

    // The parts are shared and only the scene index tells the keys apart, so each index should
    // occur once in the list.
    for (const CreatureScene& c : scenes) {
        s.scene(c.index, lengthOf(c.act));
        SceneWriter w(rig, c.index, c.superpower);
        w.write(c.act);
    }
    return s;
}

} // namespace bundle
