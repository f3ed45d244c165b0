#pragma once
// Small helpers the game scene's own source files share. Internal to src/scene.
#include <cmath>
#include <string>

#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/Camera2D.h"
#include "graphics/element/BaseElement.h"
#include "math/ValueTypes.h"

namespace scenekit {

// The colours the scene's fades start from and end on.
constexpr RGBAColor WHITE{1, 1, 1, 1};
constexpr RGBAColor CLEAR_WHITE{1, 1, 1, 0};
constexpr RGBAColor CLEAR_BLACK{0, 0, 0, 0};

// A won level's result reaches the game screen this long after the win, or after the creature's
// farewell when it has one.
constexpr float RESULT_DELAY_WON = 2.0f;

// Every rope of a level is drawn this wide, whoever made it.
constexpr int ROPE_WIDTH = 4;

// The scene may run without sound (tests, the level check): then nothing plays.
inline void playSound(int id, int loop = 0)
{
    if (soundMgr)
        soundMgr->play(id, loop, 1.0f);
}

inline void stopSound(int id, int count = 1)
{
    if (soundMgr)
        soundMgr->stop(id, count);
}

// A sound a piece of art may have: a negative id is none.
inline void playIfSet(int id)
{
    if (id >= 0)
        playSound(id);
}

inline Vector plus(Vector a, Vector b)
{
    return Vector{a.x + b.x, a.y + b.y};
}

inline Vector minus(Vector a, Vector b)
{
    return Vector{a.x - b.x, a.y - b.y};
}

// Calls f on every element of the list that is there; a missing list has none.
template <class T, class F> void each(YArray<T>* list, F f)
{
    for (int i = 0, n = list ? list->count() : 0; i < n; i++)
        if (T* e = list->objectAtIndex(i))
            f(e);
}

inline float dot(Vector a, Vector b)
{
    return a.x * b.x + a.y * b.y;
}

inline float length(Vector v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

inline float distance(Vector a, Vector b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The square of side `size` around c, lower edges in, upper edges out.
inline bool inBox(Vector p, Vector c, float size)
{
    const float half = size / 2;
    return p.x >= c.x - half && p.x < c.x + half && p.y >= c.y - half && p.y < c.y + half;
}

// "first" … "fifth": 0 to 4; anything else -1.
inline int ordinal(YString* word)
{
    static const char* const WORDS[] = {"first", "second", "third", "fourth", "fifth"};
    if (!word)
        return -1;
    const std::string w = word->asUtf8();
    for (int i = 0; i < 5; i++)
        if (w == WORDS[i])
            return i;
    return -1;
}

// Where an object of a float position stands, in design pixels.
inline Vector floatPosition(XMLNode* o)
{
    return Vector{2 * o->floatAttr(ascii("x")), 2 * o->floatAttr(ascii("y"))};
}

// The same for an int position: a fraction in the map is lost before doubling.
inline Vector intPosition(XMLNode* o)
{
    return Vector{2.0f * static_cast<float>(o->intAttr(ascii("x"))), 2.0f * static_cast<float>(o->intAttr(ascii("y")))};
}

// Puts the element at a point, as it is: no anchor or layout is looked at.
inline void placeAt(BaseElement* e, Vector at)
{
    e->x = at.x;
    e->y = at.y;
}

// Walks that re-read the count: a handler may change the list.
template <class T, class F> void forEach(YArray<T>* list, F visit)
{
    for (int i = 0; list && i < list->count(); i++)
        if (T* e = list->objectAtIndex(i))
            visit(e);
}

// Every element of a list drawn, or its draw state taken, in list order.
template <class T> void drawAll(YArray<T>* list)
{
    forEach(list, [](T* e) { e->draw(); });
}

template <class T> void syncAll(YArray<T>* list)
{
    each(list, [](T* e) { e->syncDrawState(); });
}

// A list made anew for a level; what it held goes.
template <class T> void remakeList(YArray<T>*& list)
{
    releaseAndClear(list);
    list = YArray<T>::alloc()->init();
}

// The element a finger holds, found by the touch it was taken with; none if no element has it.
template <class T> T* heldBy(YArray<T>* list, int touchIndex)
{
    for (int i = 0; list && i < list->count(); i++) {
        T* e = list->objectAtIndex(i);
        if (e && e->touchIndex == touchIndex)
            return e;
    }
    return nullptr;
}

// A turnable element that the finger holds turns with it; false when it holds
// none.
template <class T> bool turnHeld(YArray<T>* list, int touchIndex, Vector w)
{
    T* e = heldBy(list, touchIndex);
    if (e)
        e->handleRotate(w);
    return e != nullptr;
}

// A finger down on a turnable element that no finger holds and that `hits` takes it: the element
// turns from there and keeps the finger. Returns it, null when none did.
template <class T, class F> T* takeTurnable(YArray<T>* list, int touchIndex, Vector w, F hits)
{
    for (int i = 0; list && i < list->count(); i++) {
        T* e = list->objectAtIndex(i);
        if (e && e->touchIndex == -1 && hits(e)) {
            e->handleTouch(w);
            e->touchIndex = touchIndex;
            return e;
        }
    }
    return nullptr;
}

// The finger lets go of the turnable element it holds: a turn ends where it is, a tap is the
// kind's own (`tap`). Returns the element, null when the finger held none.
template <class T, class F> T* letGoTurned(YArray<T>* list, int touchIndex, Vector w, F tap)
{
    T* e = heldBy(list, touchIndex);
    if (!e)
        return nullptr;
    if (e->rotating)
        e->handleRotateFinal(w);
    else
        tap(e);
    e->rotating = false;
    e->touchIndex = -1;
    return e;
}

// The powers' outlines on every element of a list.
template <class T> void showOutlines(YArray<T>* list, int pulses)
{
    forEach(list, [pulses](T* e) { e->playBoundsAnim(pulses); });
}

template <class T> void hideOutlines(YArray<T>* list)
{
    forEach(list, [](T* e) { e->stopBoundsAnim(); });
}

// A timeline played from its start: whatever the element played stops.
inline void replay(BaseElement* e, int timeline)
{
    e->stopAllTimelines();
    e->playTimeline(timeline);
}

inline void setUpdating(BaseElement* e, bool on)
{
    if (e)
        e->updateable = on;
}

// The world point of a scene point.
inline Vector worldPoint(Camera2D* camera, float x, float y)
{
    return camera ? Vector{x + camera->pos.x, y + camera->pos.y} : Vector{x, y};
}

} // namespace scenekit
