/*
 * Builds a dark overlay with a soft hole from a small generated texture. initWithPosition centres
 * the element and adds an image of the texture from generateTexture, whose pixels
 * BOTexture::generate computes from the hole. The overload with fadeOut builds the same element,
 * then adds and starts a colour timeline on it.
 */
#include "graphics/element/BlackoutElement.h"

#include <cmath>

#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/texture/GeneratedTexture2d.h"
#include "graphics/timeline/Timeline.h"

namespace {

// Black whose alpha grows with the distance from the hole: 0 at its centre, 133 at 40 texture
// pixels, approaching 200 far away. Black needs no premultiplying.
class BOTexture : public GeneratedTexture2d {
public:
    Y_OBJECT_ALLOC(BOTexture)

    void generate(int w, int h, Texture2DPixelFormat format, unsigned char* buffer) override
    {
        // The buffer was sized for the format the texture was made with; only RGBA 8888 is.
        if (format != Texture2DPixelFormat(0) || !buffer)
            return;
        // The hole is scaled to the quarter-size texture and cut to a whole pixel: 402 becomes
        // 100. If that pixel lies inside the texture, its alpha is exactly 0.
        const float hx = std::trunc(hole.x * 0.25f);
        const float hy = std::trunc(hole.y * 0.25f);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                const float dx = float(x) - hx;
                const float dy = float(y) - hy;
                // Squared distance in units of 40 pixels, so no square root is needed. At 80
                // pixels d is 4, v about 0.889 and the alpha 177; v never exceeds 1, so the byte
                // cannot overflow.
                const float d = (dx * dx + dy * dy) / 1600.0f;
                const float v = float(1.0 - 0.5 / (double(d) + 0.5));
                unsigned char* p = buffer + 4 * (size_t(y) * size_t(w) + size_t(x));
                p[0] = p[1] = p[2] = 0;
                p[3] = static_cast<unsigned char>(v * 200.0f);
            }
        }
    }

    Vector hole;
    float factor; // kept with the hole; generation does not read it
};

} // namespace

BlackoutElement* BlackoutElement::createWithPosition(Vector hole)
{
    BlackoutElement* e = alloc();
    e->initWithPosition(hole);
    e->autorelease();
    return e;
}

BlackoutElement* BlackoutElement::createWithPosition(Vector hole, bool fadeOut)
{
    BlackoutElement* e = createWithPosition(hole);
    const RGBAColor clear{0, 0, 0, 0};
    const RGBAColor dark{96 / 255.0f, 0, 73 / 255.0f, 200 / 255.0f};
    // Room for five key frames: the four added in every case and the optional fade. Each time
    // counts from the previous key frame, so the whole runs 3 s, or 4 s with fadeOut. Nothing here
    // removes the element afterwards.
    Timeline* tl = Timeline::createWithMaxKeyFramesOnTrack(5);
    tl->addKeyFrame(makeColorKeyFrame(0, TRANSITION_IMMEDIATE, clear));
    tl->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, clear));
    tl->addKeyFrame(makeColorKeyFrame(1.1f, TRANSITION_LINEAR, dark));
    tl->addKeyFrame(makeColorKeyFrame(1.9f, TRANSITION_LINEAR, dark));
    if (fadeOut)
        tl->addKeyFrame(makeColorKeyFrame(1.0f, TRANSITION_LINEAR, clear));
    e->playTimeline(e->addTimeline(tl));
    return e;
}

GeneratedTexture2d* BlackoutElement::generateTexture(Vector hole)
{
    const int w = int(ScreenSizeMgr::SCREEN.x * 0.25f);
    const int h = int(ScreenSizeMgr::SCREEN.y * 0.25f);
    BOTexture* t = BOTexture::alloc();
    // Set before initWithParams because generate reads the hole, which has no initial value of its
    // own.
    t->hole = hole;
    t->factor = 4.0f;
    t->initWithParams(w, h, Vector{float(w), float(h)}, Texture2DPixelFormat(0));
    t->autorelease();
    return t;
}

BlackoutElement* BlackoutElement::initWithPosition(Vector hole)
{
    BaseElement::init();
    x = ScreenSizeMgr::SCREEN.x / 2;
    y = ScreenSizeMgr::SCREEN.y / 2;
    // Position comes from SCREEN but size from FULL_SCREEN; with the CENTER anchor any difference
    // is split evenly between opposite sides.
    setSize(ScreenSizeMgr::FULL_SCREEN);
    anchor = CENTER;
    Image* image = Image::create(generateTexture(hole));
    image->setAnchors(CENTER);
    ScreenSizeMgr::attach(image, ATTACH_SCALE_SELF_TO_FULLSCREEN_X | ATTACH_SCALE_SELF_TO_FULLSCREEN_Y);
    addChild(image);
    return this;
}
