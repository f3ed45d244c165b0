#pragma once
// LevelSelectButton: one level's tile in the level select's grid. A tap on an open tile chooses
// its level, stops the grid taking touches and plays the zoom with the fade to white (to black
// for the very first level, whose intro follows); when that ends the level select starts the
// level. A locked tile swallows the tap and does nothing. Main thread only.
#include "graphics/element/Image.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "resources/Catalogue.h"

class ButtonDelegate;

class LevelSelectButton : public Image, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(LevelSelectButton)

    static constexpr int RES_LEVELS = 19;
    static constexpr int RES_ZOOM = 28;
    static constexpr int SND_TAP = 362;
    static constexpr int BIG_FONT = RES_ID_BIG_FONT;

    // Autoreleased: quad 19:1 locked, else 19:0 for the last played level, else 19:2; an open
    // tile carries its star mark, the blue star when taken, and its number.
    static LevelSelectButton* create(int pack, int level, bool lastPlayed, int bestStars, bool blueStar,
                                     bool locked);
    virtual LevelSelectButton* initWithLevelInfo(int pack, int level, bool lastPlayed, int bestStars, bool blueStar,
                                                 bool locked);

    // True when the touch lies on the tile, locked or not.
    bool processTouchDown(float x, float y, int index) override;
    // The zoom (or the fade to black) has ended: the delegate hears button 0.
    void timelineFinished(Timeline* timeline) override;

    int32_t pack;
    int32_t level;
    bool locked;
    ButtonDelegate* delegate; // weak: the level select

private:
    bool finished = false;
};
