#include "graphics/element/ClonedActionLinks.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/element/BaseElement.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

namespace {

using Pairs = std::vector<std::pair<BaseElement*, BaseElement*>>;

// A clone shares its original's name object and has as many timeline slots.
bool looksLikeCopy(BaseElement* original, BaseElement* copy)
{
    return original->name == copy->name && original->getTimelinesCount() == copy->getTimelinesCount();
}

// Every element of the original with its copy, walking both trees side by side (no recursion:
// the depth of a tree is the data's).
Pairs pairTrees(BaseElement* original, BaseElement* copy)
{
    Pairs pairs;
    if (!original || !copy || !looksLikeCopy(original, copy))
        return pairs;
    pairs.emplace_back(original, copy);
    for (size_t next = 0; next < pairs.size(); next++) {
        BaseElement* o = pairs[next].first;
        BaseElement* c = pairs[next].second;
        const int n = o->childrenCount(), m = c->childrenCount();
        int j = 0;
        for (int i = 0; i < n; i++) {
            BaseElement* oc = o->getChild(i);
            if (!oc)
                continue;
            while (j < m && !c->getChild(j))
                j++;
            BaseElement* cc = j < m ? c->getChild(j++) : nullptr;
            if (!cc || !looksLikeCopy(oc, cc))
                break;
            pairs.emplace_back(oc, cc);
        }
    }
    return pairs;
}

// The next non-empty action of a list from index i on, or null.
Action* nextAction(YArray<Action>* list, int& i)
{
    const int n = list->count();
    while (i < n) {
        if (Action* a = list->objectAtIndex(i++))
            return a;
    }
    return nullptr;
}

using CopyMap = std::unordered_map<BaseElement*, BaseElement*>;

// Points the copied actions of every pair at the copies of their originals' targets. A copied
// action whose original aims outside the pairs keeps what the copy gave it (the copy's owner), or,
// with `keepOutsideTargets`, aims where its original aims.
void relinkPairs(const Pairs& pairs, const CopyMap& copyOf, bool keepOutsideTargets)
{
    for (const auto& pair : pairs) {
        const int timelines = pair.first->getTimelinesCount();
        for (int t = 0; t < timelines; t++) {
            Timeline* from = pair.first->getTimeline(t);
            Timeline* to = pair.second->getTimeline(t);
            Track* a = from ? from->getTrack(TRACK_ACTION) : nullptr;
            Track* b = to ? to->getTrack(TRACK_ACTION) : nullptr;
            if (!a || !b)
                continue;
            const int frames = a->keyFramesCount < b->keyFramesCount ? a->keyFramesCount : b->keyFramesCount;
            for (int k = 0; k < frames; k++) {
                YArray<Action>* listA = a->getKeyFrame(k)->value.actions;
                YArray<Action>* listB = b->getKeyFrame(k)->value.actions;
                if (!listA || !listB)
                    continue;
                int ia = 0, ib = 0;
                Action* actionA = nextAction(listA, ia);
                Action* actionB = nextAction(listB, ib);
                for (; actionA && actionB; actionA = nextAction(listA, ia), actionB = nextAction(listB, ib)) {
                    if (!actionA->target) {
                        actionB->target = nullptr;
                        continue;
                    }
                    auto found = copyOf.find(actionA->target);
                    if (found != copyOf.end())
                        actionB->target = found->second;
                    else if (keepOutsideTargets)
                        actionB->target = actionA->target;
                }
            }
        }
    }
}

// Every action of every timeline of the tree under root (no recursion).
template <class F> void forEachAction(BaseElement* root, F f)
{
    std::vector<BaseElement*> pending{root};
    while (!pending.empty()) {
        BaseElement* e = pending.back();
        pending.pop_back();
        const int n = e->childrenCount();
        for (int i = 0; i < n; i++) {
            if (BaseElement* child = e->getChild(i))
                pending.push_back(child);
        }
        const int timelines = e->getTimelinesCount();
        for (int t = 0; t < timelines; t++) {
            Timeline* tl = e->getTimeline(t);
            Track* track = tl ? tl->getTrack(TRACK_ACTION) : nullptr;
            for (int k = 0; track && k < track->keyFramesCount; k++) {
                YArray<Action>* list = track->getKeyFrame(k)->value.actions;
                int i = 0;
                while (Action* action = list ? nextAction(list, i) : nullptr)
                    f(action);
            }
        }
    }
}

} // namespace

void relinkClonedActions(BaseElement* original, BaseElement* copy)
{
    const Pairs pairs = pairTrees(original, copy);
    relinkPairs(pairs, CopyMap(pairs.begin(), pairs.end()), false);
}

void relinkReplacedPart(BaseElement* root, BaseElement* part, BaseElement* replacement)
{
    const Pairs pairs = pairTrees(part, replacement);
    if (pairs.empty())
        return;
    const CopyMap copyOf(pairs.begin(), pairs.end());
    relinkPairs(pairs, copyOf, true);
    if (!root)
        return;
    forEachAction(root, [&copyOf](Action* action) {
        auto found = copyOf.find(action->target);
        if (found != copyOf.end())
            action->target = found->second;
    });
}
