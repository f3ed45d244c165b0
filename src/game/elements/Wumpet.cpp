/*
 * Holds up to three costume trees as children, switches which one shows, and answers the
 * date-dependent questions. Filling a slot makes its pack current straight away, while switching
 * packs also sets visibility and carries the playing scenes over. currentPack and the slot array
 * only point at children, so both must be kept in step with the child list. The seasonal functions
 * are static and share one file-level date source, so they need no creature.
 */
#include "game/elements/Wumpet.h"

#include "framework/ResourceLookup.h"
#include "framework/native/DateTime.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/QuadPlacement.h"
#include "progress/MainPreferences.h"
#include "game/ResourceIds.h"

namespace {

Wumpet::MonthDay deviceDate()
{
    return Wumpet::MonthDay{YNative::DateTime::getCurrentMonth(), YNative::DateTime::getCurrentDay()};
}

Wumpet::DateSource dateSource = deviceDate;

YString* huntString(int halloweenIndex, int otherIndex)
{
    if (!resourceMgr)
        return nullptr;
    // The string set sits in the upper 16 bits of the id and the index in the lower 16. On 31
    // October getHuntTitle asks for index 57, on 1 December for 55.
    return resourceMgr->getString((SET_STR_STRINGS << 16) | (Wumpet::isHalloween() ? halloweenIndex : otherIndex));
}

} // namespace

Wumpet* Wumpet::createDefault()
{
    Wumpet* w = allocAndAutorelease();
    w->initDefault();
    return w;
}

Wumpet* Wumpet::initDefault()
{
    initWithTexture(textureForResource(SET_IMG_WUMPET_ORIGINAL_PARTS));
    currentPack = nullptr;
    return this;
}

void Wumpet::addAnimationPack(FlashAnimation* pack, int id)
{
    // A pack whose element file did not load is left out; the creature keeps what it has.
    if (!pack || id < 0 || id >= PACKS)
        return;
    // Held across the swap: the pack may be the very child it replaces.
    pack->retain();
    if (getChild(id)) {
        // Forgotten before the child is removed, since the removal may free the pack currentPack
        // points at.
        if (packs[id] == currentPack)
            currentPack = nullptr;
        removeChildWithID(id);
    }
    addChildwithID(pack, id);
    pack->release();
    packs[id] = pack;
    currentPack = pack;
}

void Wumpet::setAnimationPack(int id)
{
    if (id < 0 || id >= PACKS || !packs[id])
        return;
    FlashAnimation* next = packs[id];
    for (int k = 0; k < PACKS; k++) {
        if (packs[k])
            packs[k]->visible = k == id;
    }
    if (currentPack) {
        const int count = currentPack->getTimelinesCount();
        for (int t = 0; t < count; t++) {
            // Scenes are matched by timeline index, so packs must keep the same scene at the same
            // index. Asking for the pack that is already current restarts its playing scenes.
            if (currentPack->isTimelineAtIndexPlaying(t) && next->getTimeline(t)) {
                currentPack->stopTimeline(t);
                next->playTimeline(t);
                next->update(0);
            }
        }
    }
    currentPack = next;
}

int Wumpet::getAnimationPackId()
{
    MainPreferences* p = MainPreferences::shared();
    if (!p || !p->isThemeHatOn())
        return 0;
    return isHalloween() ? 2 : 1;
}

bool Wumpet::isHalloween()
{
    const MonthDay today = dateSource();
    // Each month has its own day limit because the period crosses a month end: 19 October fails,
    // 20 October and 14 November pass, 15 November fails.
    return (today.month == 10 && today.day >= 20) || (today.month == 11 && today.day <= 14);
}

YString* Wumpet::getHuntTitle()
{
    return huntString(57, 55);
}

YString* Wumpet::getHuntText()
{
    return huntString(177, 176);
}

void Wumpet::setDateSource(DateSource source)
{
    dateSource = source ? source : deviceDate;
}
