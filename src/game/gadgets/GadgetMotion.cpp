#include "game/gadgets/GadgetMotion.h"

#include "framework/ValueHelpers.h"
#include "game/GameObject.h"
#include "game/Mover.h"

void followMover(GameObject* element, float delta)
{
    Mover* m = element->mover;
    m->update(delta);
    element->x = m->pos.x;
    element->y = m->pos.y;
    if (element->rotatedBB)
        element->rotateWithBB(static_cast<float>(m->angle));
    else
        element->rotation = static_cast<float>(m->angle);
}

void turnPoints(const Vector* points, Vector* turned, int n, double radians, float cx, float cy)
{
    for (int i = 0; i < n; i++)
        turned[i] = vectRotateAround(points[i], radians, cx, cy);
}
