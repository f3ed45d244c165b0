#pragma once
// The byte string the scene's digest is made of: floats by their bits, lists by their count and
// their elements' common fields. The core and each gadget system write their own part into it, in
// the digest's one fixed order. Internal to src/scene.
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/YArray.h"
#include "framework/YString.h"
#include "game/DelayedDispatcher.h"
#include "game/GameObject.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Timeline.h"

class StateWriter {
public:
    void f(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        i(static_cast<int64_t>(bits));
    }
    void i(int64_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void b(bool v) { bytes.push_back(v ? 1 : 0); }
    void v(Vector p)
    {
        f(p.x);
        f(p.y);
    }
    // A hole in a list or a missing member.
    void none() { bytes.push_back('-'); }
    // True when `p` is there; a missing one is written as a hole.
    bool present(const void* p)
    {
        if (!p)
            none();
        return p != nullptr;
    }
    void tag(const char* name) { bytes.append(name).push_back(0); }
    // Fields in order, each written as its type is: a float by its bits, a whole number as 64 bits,
    // a flag as a byte, a vector as its two floats.
    template <class... T> void fields(const T&... values) { (put(values), ...); }

    void point(ConstraintedPoint* p)
    {
        if (present(p))
            fields(p->pos, p->prevPos, p->posDelta, p->v, p->a, p->pin, p->weight, p->gravity, p->disableGravity);
    }

    void element(BaseElement* e)
    {
        if (!present(e))
            return;
        fields(e->x, e->y, e->rotation, e->drawX, e->drawY, e->width, e->height, e->color.a, e->visible);
        if (GameObject* o = dynamic_cast<GameObject*>(e)) {
            fields(o->state, o->bb.x, o->bb.y, o->bb.w, o->bb.h);
            for (const Vector& c : o->bbCorners)
                v(c);
        }
    }

    // Which timelines of the element run, and how far: the creatures' scenes end in rules.
    void timelines(BaseElement* e)
    {
        YArray<Timeline>* running = e ? e->getCurrentTimelines() : nullptr;
        const int n = running ? running->count() : 0;
        i(n);
        for (int k = 0; k < n; k++) {
            Timeline* t = running->objectAtIndex(k);
            i(t ? e->getTimelineIndex(t) : -1);
            f(t ? t->time : 0);
        }
    }

    void rope(Bungee* r)
    {
        if (!present(r))
            return;
        fields(r->cut, r->cutTime, r->cutPending, r->stretchLevel, r->lineWidth);
        const int n = r->parts ? r->parts->count() : 0;
        i(n);
        for (int k = 0; k < n; k++)
            point(r->parts->objectAtIndex(k));
    }

    void dispatcher(DelayedDispatcher* d)
    {
        const int n = d && d->dispatches ? d->dispatches->count() : 0;
        i(n);
        for (int k = 0; k < n; k++) {
            Dispatch* call = d->dispatches->objectAtIndex(k);
            if (!present(call))
                continue;
            f(call->delay);
            if (YString* name = dynamic_cast<YString*>(call->param))
                tag(name->asUtf8().c_str());
            else
                b(call->param != nullptr);
        }
    }

    // The bounce count of a segment: its latch (a time or a flag, as the kind keeps it), the
    // contacts in the window, the window, and whether it is switched off.
    template <class T> void bounce(T* e, bool switchedOff)
    {
        put(e->bounceLatch);
        i(e->bounceCount);
        f(e->bounceWindow);
        b(switchedOff);
    }

    // What a weight writes after its own fields: whether it follows its rope,
    // is held aloft, is carried, is in a teleport.
    template <class T> void carriage(T* e, bool aloft, bool carried)
    {
        b(e->followsRope);
        b(aloft);
        b(carried);
        b(e->teleportTarget != nullptr);
    }

    template <class T, class F> void list(const char* name, YArray<T>* items, F each)
    {
        tag(name);
        const int n = items ? items->count() : -1;
        i(n);
        for (int k = 0; k < n; k++) {
            T* e = items->objectAtIndex(k);
            if (!present(e))
                continue;
            element(e);
            each(e);
        }
    }
    template <class T> void list(const char* name, YArray<T>* items)
    {
        list(name, items, [](T*) {});
    }

    std::string bytes;

private:
    void put(float v) { f(v); }
    void put(bool v) { b(v); }
    void put(int32_t x) { i(x); }
    void put(Vector x) { v(x); }
    // A type with no writer of its own is not converted to one.
    template <class T> void put(const T&) = delete;
};
