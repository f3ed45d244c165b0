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

class HintsPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(HintsPopup)

    enum { TYPE_NONE = 0, TYPE_GIFT = 1, TYPE_FROM_STOCK = 3 };
    enum { BUTTON_CLOSE = 0, BUTTON_USE = 1 };

    // The popup type due after this restart of (pack, level), TYPE_NONE for none.
    static int notifyLevelRestarted(int pack, int level);
    // After a progress reset: the gift can be made again and the levels' counts start over.
    static void notifyPrefsReseted();
    // A fresh program run, for tests.
    static void resetRunState();
    static HintsPopup* createWithType(int type, GameController* controller);
    // "level" of the controller's level; "1_1" without a controller.
    YDictionary* getLevelEventParams();

    virtual HintsPopup* initWithType(int type, GameController* controller);
    void showPopupInView(View* view) override;
    void onButtonPressed(int id) override;

    int32_t type;
    GameController* controller; // not owned

    // (pack, level) → (offers made, restarts).
    static std::map<std::pair<int, int>, std::pair<int, int>> levelsHintsShowData;
    static int showCounter;
    static int popup34ShowCount;
};
