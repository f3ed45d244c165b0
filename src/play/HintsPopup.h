#pragma once
// HintsPopup: the hint offer of a player who keeps restarting a level. The first offer ever is a
// gift of two hints; a later one suggests a hint from the stock. At most two offers a program run
// and one a level; the restart counts live in memory, the gift in the preferences. The popup's
// button uses a hint as the head-up display's hint button does. Main thread only.
#include <map>
#include <utility>

#include "graphics/widgets/VRLPopup.h"

class GameController;
class YDictionary;

// The hint offers of one program run: the restarts of each level and the offers made. The root
// keeps the run's; a game screen without a root keeps its own.
class HintOffers {
public:
    // The popup type due after this restart of (pack, level), HintsPopup::TYPE_NONE for none.
    int levelRestarted(int pack, int level);
    // After a progress reset: the gift can be made again and the levels' counts start over.
    void progressReset();
    // The gift's mark in the preferences alone, for a reset with no run state at hand.
    static void forgetGift();

    // (pack, level) → (offers made, restarts).
    std::map<std::pair<int, int>, std::pair<int, int>> levelsHintsShowData;
    int showCounter = 0;
    int popup34ShowCount = 0;
};

class HintsPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(HintsPopup)

    enum { TYPE_NONE = 0, TYPE_GIFT = 1, TYPE_FROM_STOCK = 3 };
    enum { BUTTON_CLOSE = 0, BUTTON_USE = 1 };

    static HintsPopup* createWithType(int type, GameController* controller);
    // "level" of the controller's level; "1_1" without a controller.
    YDictionary* getLevelEventParams();

    virtual HintsPopup* initWithType(int type, GameController* controller);
    void showPopupInView(View* view) override;
    void onButtonPressed(int id) override;

    int32_t type;
    GameController* controller; // not owned
};
