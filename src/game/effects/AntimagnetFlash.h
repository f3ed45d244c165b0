#pragma once
// The look of the antimagnet superpower: a luminous beam that scrolls along the line from the
// finger (pulsePos) to the creature (casterPos), a pulsing, turning ring at both ends, and
// PulseWaves at the finger. The scene switches it on and off, moves pulsePos with the finger,
// updates it every step and draws it at fixed places of its draw order; while it is on a looped
// sound plays. The ring and the waves are not children: this element updates and draws them.
#include "graphics/element/BaseElement.h"

class Image;
class PulseWaves;
class Texture2D;

class AntimagnetFlash : public BaseElement {
public:
    Y_OBJECT_ALLOC(AntimagnetFlash)

    void dealloc() override;
    void draw() override;
    void update(float dt) override;

    AntimagnetFlash* initWithCasterPosAndPulsePos(Vector casterPos, Vector pulsePos);
    // Switching on restarts the beam and the sound; switching off lets the waves fade out in
    // 0.2 s. Setting the same value again changes nothing.
    void setIsActive(bool on);
    // The quad's source rectangle tiled along +y from (x, y) for `length`, every tile scrolled by
    // `offset`, in the current transform and colour. A tile of no height draws nothing.
    void drawVerticalBeam(Texture2D* texture, int quad, float x, float y, float length, float offset);
    void drawWaves();
    // The waves' alpha from `fade`, then the waves.
    void drawFadingWaves();

    bool isActive;
    Vector casterPos;
    Vector pulsePos;
    PulseWaves* waves;
    Image* ring;
    float beamOffset; // 0 to beamQuadHeight
    float beamQuadHeight;
    float fade; // 0 to 0.3
};

// The turn (radians) that brings +y onto the way from `pulse` to `caster`: 0 for a caster straight
// below, π above, -π/2 to the right or on the pulse itself, π/2 to the left.
double antimagnetBeamAngle(Vector pulse, Vector caster);

// One piece of a scrolled beam tile: `height` rows of the quad from `sourceY` (relative to the
// quad's top) drawn at `y` (relative to the beam's start).
struct BeamPiece {
    float sourceY;
    float height;
    float y;
};

// Lays out the pieces of a beam of `length` made of tiles `tileHeight` high, each scrolled by
// `offset`, and calls piece(BeamPiece) for each in order. A full tile is two pieces (the part
// below the offset, then the part above it); the last tile is cut to what remains. Nothing for a
// tile of no height or a length that is not a positive finite number.
template <class F> void layOutVerticalBeam(float tileHeight, float length, float offset, F piece)
{
    if (!(tileHeight > 0) || !(length > 0) || !(length < 3.0e38f))
        return;
    for (float drawn = 0; drawn < length;) {
        const float remaining = length - drawn;
        if (remaining >= tileHeight) {
            piece(BeamPiece{offset, tileHeight - offset, drawn});
            piece(BeamPiece{0, offset, drawn + tileHeight - offset});
        } else {
            const float over = remaining + offset - tileHeight;
            if (over >= 0) {
                piece(BeamPiece{offset, tileHeight - offset, drawn});
                piece(BeamPiece{0, over, drawn + tileHeight - offset});
            } else {
                piece(BeamPiece{offset, remaining, drawn});
            }
        }
        const float next = drawn + tileHeight;
        // A beam so long that a tile no longer counts would never end.
        if (next == drawn)
            break;
        drawn = next;
    }
}
