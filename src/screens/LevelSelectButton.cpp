/*
 * Builds one tile of the level grid and carries a tap on it through to the start of the level.
 * Creation puts a star mark and a number on the tile's frame, placed by the quads of one texture.
 * A touch on an open tile stores the choice in the level select, then adds the fades and the zoom
 * to the grid beside the tile. One of those timelines reports its end to the tile, which sends a
 * button press without pack or level, so the choice has to be stored first.
 */
#include "screens/LevelSelectButton.h"

#include <algorithm>

#include "framework/ResourceLookup.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/text/AliasedText.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/widgets/ButtonDelegate.h"
#include "screens/LevelSelectController.h"

namespace {

int levelsQuad(int index)
{
    // The resource id fills the high 16 bits and the quad index the low ones: quad 8 of resource
    // 19 gives 19 * 65536 + 8 = 1245192.
    return (LevelSelectButton::RES_LEVELS << 16) | index;
}

// A full-screen rectangle that fades from clear to the colour over the last `fade` seconds of
// `hold + fade`.
RectangleElement* fadeRectangle(float r, float g, float b, float hold, float fade)
{
    RectangleElement* rect = RectangleElement::create();
    rect->setSize(ScreenSizeMgr::FULL_SCREEN);
    rect->anchor = rect->parentAnchor = CENTER;
    rect->color = RGBAColor{r, g, b, 0};
    Timeline* t = Timeline::createWithMaxKeyFramesOnTrack(3);
    t->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{r, g, b, 0}));
    // Key times count from the key before. A negative hold, such as -0.1 when there is no zoom,
    // becomes 0 and the fade starts at once.
    t->addKeyFrame(makeColorKeyFrame(std::max(hold, 0.0f), TRANSITION_LINEAR, RGBAColor{r, g, b, 0}));
    t->addKeyFrame(makeColorKeyFrame(fade, TRANSITION_LINEAR, RGBAColor{r, g, b, 1}));
    rect->addTimeline(t);
    return rect;
}

} // namespace

LevelSelectButton* LevelSelectButton::create(int pack, int level, bool lastPlayed, int bestStars, bool blueStar,
                                             bool locked)
{
    LevelSelectButton* tile = alloc();
    tile->initWithLevelInfo(pack, level, lastPlayed, bestStars, blueStar, locked);
    tile->autorelease();
    return tile;
}

LevelSelectButton* LevelSelectButton::initWithLevelInfo(int newPack, int newLevel, bool lastPlayed, int bestStars,
                                                        bool blueStar, bool isLocked)
{
    pack = newPack;
    level = newLevel;
    locked = isLocked;
    initWithTexture(textureForResource(RES_LEVELS));
    setDrawQuad(locked ? 1 : lastPlayed ? 0 : 2);
    if (locked)
        return this;

    // Stars come from the save: anything outside 0-3 shows as none.
    const int stars = bestStars >= 0 && bestStars <= 3 ? bestStars : 0;
    // Quads 3 to 6 are the marks for 0 to 3 stars, so two stars pick quad 5. They share quad 3's
    // offset from quad 2, even when the tile's frame is quad 0.
    Image* mark = Image::createWithQuad(levelsQuad(3 + stars));
    mark->anchor = mark->parentAnchor = TOP | LEFT;
    mark->setPos(getRelativeQuadOffset(levelsQuad(2), levelsQuad(3)));
    addChild(mark);
    if (blueStar) {
        Image* blue = Image::createWithQuad(levelsQuad(7));
        blue->anchor = blue->parentAnchor = TOP | LEFT;
        blue->setPos(getRelativeQuadOffset(levelsQuad(2), levelsQuad(7)));
        addChild(blue);
    }
    YString* digits = YString::createWithAscii(std::to_string(level + 1).c_str(), -1);
    // The smallest screens draw the number without smoothing, as the art was drawn for it.
    Text* number = resourceMgr && resourceMgr->currentResolution == 1
                       ? static_cast<Text*>(AliasedText::createWithFontandString(BIG_FONT, digits))
                       : Text::createWithFontandString(BIG_FONT, digits);
    if (number) {
        setElementPositionWithRelativeQuadOffsetEx(number, levelsQuad(2), TOP | LEFT, levelsQuad(8), CENTER);
        number->anchor = CENTER;
        number->parentAnchor = TOP | LEFT;
        number->setName(YString::createWithAscii("number", -1));
        addChild(number);
    }
    return this;
}

bool LevelSelectButton::processTouchDown(float x, float y, int index)
{
    if (index >= 1 && !getTouchModeValue(YTOUCH_MULTITOUCH))
        return false;
    if (parent)
        calculateTopLeft(parent);
    calculateTopLeft(this);
    // The right and bottom edges are outside: a tile at 100 with width 50 takes x from 100 up to
    // but not including 150.
    if (x < drawX || x >= drawX + width || y < drawY || y >= drawY + height)
        return false;
    if (locked)
        return true;

    BaseElement* grid = parent;
    if (!grid)
        return true;
    if (LevelSelectController* select = dynamic_cast<LevelSelectController*>(delegate))
        select->setChosen(pack, level);

    FlashAnimation* zoom = FlashAnimation::createWithRes(RES_ZOOM);
    Timeline* scene = zoom ? zoom->getTimeline(0) : nullptr;
    const float length = scene ? scene->getLength() : 0;
    if (zoom) {
        zoom->parentAnchor = TOP | LEFT;
        const Vector centre = getRelativeQuadOffsetEx(levelsQuad(2), CENTER, levelsQuad(8), CENTER);
        // The zoom is the tile's sibling, so it is placed from the tile's own x and y: the tile's
        // centre plus the way to the number's centre. With x 40, width 60 and an offset of 5 it
        // lands on 75.
        zoom->setPos(Vector{this->x + width / 2 + centre.x, this->y + height / 2 + centre.y});
    }
    grid->setTouchMode(YTOUCH_TOUCHABLE, false);

    RectangleElement* white = fadeRectangle(1, 1, 1, length - 0.1f, 0.1f);
    grid->addChild(white);
    white->playTimeline(0);
    if (zoom) {
        grid->addChild(zoom);
        zoom->playTimeline(0);
    }
    if (soundMgr)
        soundMgr->play(SND_TAP, 0, 1.0f);

    // The black fade outlasts the zoom by 0.3 seconds, so here it reports the end and the zoom
    // gets no delegate.
    if (pack == 0 && level == 0) {
        RectangleElement* black = fadeRectangle(0, 0, 0, length, 0.3f);
        black->getTimeline(0)->delegate = this;
        grid->addChild(black);
        black->playTimeline(0);
    } else if (scene) {
        zoom->setDelegate(this);
    } else {
        // Without the zoom's art the white fade alone carries the tap to its end.
        white->getTimeline(0)->delegate = this;
    }
    return true;
}

void LevelSelectButton::timelineFinished(Timeline*)
{
    // The zoom's timelines may end together; the level starts once.
    if (finished)
        return;
    // Set before the call out, so an end that arrives during the call is ignored as well.
    finished = true;
    if (delegate)
        delegate->onButtonPressed(LevelSelectController::BUTTON_TILE_DONE);
}
