#include "CreatureStage.h"

#include "game/elements/Wumpet.h"
#include "graphics/animation/FlashAnimation.h"

Wumpet* stageCreature(FlashAnimation* pack, Vector at)
{
    if (!pack)
        return nullptr;
    Wumpet* w = Wumpet::createDefault();
    // Only the pack is seen; the creature's own colour stays off its children.
    w->color = RGBAColor{1, 1, 1, 0};
    w->passColorToChildren = false;
    w->doRestoreCutTransparency();
    w->setAnchors(CENTER);
    pack->stopAllTimelines();
    pack->setToInitialStateOfTimeline(0);
    pack->setAnchors(CENTER);
    w->addAnimationPack(pack);
    w->setPos(at);
    return w;
}
