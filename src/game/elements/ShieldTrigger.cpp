/*
 * Pairs a still picture with an additive effect child that has an active and an idle scene. The
 * child reports to the trigger, which answers the end of the active scene by starting the looping
 * idle one; starting the active scene is left to the caller.
 */
#include "game/elements/ShieldTrigger.h"

#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/QuadPlacement.h"
#include "game/ResourceIds.h"

ShieldTrigger* ShieldTrigger::createWithResIDQuad(int resId, int quadId)
{
    ShieldTrigger* t = allocAndAutorelease();
    t->initWithTexture(textureForResource(resId));
    t->setDrawQuad(quadId);
    t->setPos(Vector{0, 0});
    FlashAnimation* fx = FlashAnimation::createWithRes(SET_FX_SHIELD_TRIGGER_ANI);
    if (fx) {
        fx->blendingMode = BLENDING_ADDITIVE;
        fx->setDelegate(t);
        fx->setTimelineLoopType(FX_SHIELD_TRIGGER_ANI_ACTIVE, LOOP_NONE);
        fx->setTimelineLoopType(FX_SHIELD_TRIGGER_ANI_IDLE, LOOP_REPLAY);
        fx->anchor = LEFT | TOP;
        fx->parentAnchor = CENTER;
        t->addChild(fx);
    }
    t->fx = fx;
    return t;
}

void ShieldTrigger::timelineFinished(Timeline* t)
{
    // Reports from other timelines must not restart the idle scene.
    if (!fx || t != fx->getTimeline(FX_SHIELD_TRIGGER_ANI_ACTIVE))
        return;
    const int count = fx->getTimelinesCount();
    for (int i = 0; i < count; i++)
        fx->stopTimeline(i);
    fx->playTimeline(FX_SHIELD_TRIGGER_ANI_IDLE);
}
