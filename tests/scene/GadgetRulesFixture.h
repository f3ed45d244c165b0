#pragma once
// A gadget's rules on a small map: the scene fixture with a level of the objects given on the usual
// map size, and the sounds the scene played. Header only; scene tests only.
#include <algorithm>
#include <string>
#include <vector>

#include "scene/SceneFixture.h"

namespace scenetest {

// How often `call` was made.
inline int times(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Children of a pool of one kind.
template <class T> int countIn(BaseElement* pool)
{
    int n = 0;
    for (int i = 0; i < pool->childrenCount(); i++)
        n += dynamic_cast<T*>(pool->getChild(i)) != nullptr;
    return n;
}

// The first child of a pool of one kind, or null.
template <class T> T* firstIn(BaseElement* pool)
{
    for (int i = 0; i < pool->childrenCount(); i++)
        if (T* e = dynamic_cast<T*>(pool->getChild(i)))
            return e;
    return nullptr;
}

class GadgetRulesTest : public SceneRulesTest {
protected:
    GameScene* level(const std::vector<std::string>& objects)
    {
        std::vector<std::string> all{MAP_SIZE};
        all.insert(all.end(), objects.begin(), objects.end());
        return loaded(mapOf(all));
    }
    const std::vector<std::string>& calls() { return soundCalls(); }
};

} // namespace scenetest
