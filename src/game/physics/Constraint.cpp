/*
 * Makes autoreleased links, so the holder must retain one to keep it.
 */
#include "game/physics/Constraint.h"

Constraint* Constraint::create(ConstraintedPoint* cp, float restLength, int type)
{
    Constraint* c = alloc();
    c->init();
    c->cp = cp;
    c->restLength = restLength;
    c->type = type;
    c->autorelease();
    return c;
}
