#pragma once
// Wumpet: the creature that eats the candy, and its ancestor beside it in some levels. A holder of
// animation packs, each a whole element tree of the creature in one costume; one pack at a time is
// current, and the scene plays the creature's scenes through it. The basic creature has three:
// 0 the plain look, 1 the winter hat, 2 the Halloween hat.
//
// Also answers the seasonal questions: is it the Halloween period, and what the hunt page says.
// Main thread only.
#include "game/FanDriftable.h"

class FlashAnimation;
class YString;

class Wumpet : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Wumpet)

    static constexpr int PACKS = 3;

    // allocAndAutorelease, then initDefault.
    static Wumpet* createDefault();
    // The creature's parts atlas as its own (transparent) image; no pack yet.
    virtual Wumpet* initDefault();

    // Puts the pack in slot id (0 to 2) as the child of that id, replacing what was there, and
    // makes it current. A null pack or another id changes nothing.
    void addAnimationPack(FlashAnimation* pack, int id);
    void addAnimationPack(FlashAnimation* pack) { addAnimationPack(pack, 0); }
    // Shows pack id and hides the others; every scene the current pack plays and the new one has
    // goes on in the new one from its start. An id outside 0 to 2, or an empty slot, changes
    // nothing.
    void setAnimationPack(int id);

    // 0 with the hat off; else 2 in the Halloween period, 1 otherwise.
    static int getAnimationPackId();
    // 20 October to 14 November, by the local date.
    static bool isHalloween();
    static YString* getHuntTitle();
    static YString* getHuntText();

    // Where the seasonal questions read today's month (1 to 12) and day (1 to 31): the device's
    // local date unless a test sets its own. Null puts the device's back.
    struct MonthDay {
        int month;
        int day;
    };
    using DateSource = MonthDay (*)();
    static void setDateSource(DateSource source);

    FlashAnimation* currentPack;  // weak: a child
    FlashAnimation* packs[PACKS]; // weak: the children of ids 0 to 2
};
