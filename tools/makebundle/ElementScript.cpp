/*
 * Collects each part's keys in scene time, then turns them into the timelines and tracks of an
 * element file in one pass. Scenes are declared first, at() hands out the PartScene of one part in
 * one scene, and the chained calls on it append to its lists in whatever order of time they come.
 * finish() sorts those lists, turns times from the scene's start into gaps since the previous key,
 * and adds the padding, the hiding slots and the root's clocks. It writes into the same builder
 * that it returns, so call it once, after the last key.
 */
#include "ElementScript.h"

#include <algorithm>

#include "BundleError.h"
#include "BundlePlan.h"

namespace bundle {

namespace {

constexpr int ANCHOR_CENTER = 18;

ElementKey::TransitionType transitionOf(Ease e)
{
    switch (e) {
    case Ease::IMMEDIATE:
        return ElementKey::TRANSITION_IMMEDIATE;
    case Ease::IN:
        return ElementKey::TRANSITION_EASE_IN;
    case Ease::OUT:
        return ElementKey::TRANSITION_EASE_OUT;
    case Ease::IN_OUT:
        return ElementKey::TRANSITION_EASE_IN_OUT;
    default:
        return ElementKey::TRANSITION_LINEAR;
    }
}

} // namespace

// A negative time is clamped to the scene's start. What the four values mean depends on the track
// type; tracks that need only two leave the others at 0.
void PartScene::key(int type, float at, float a, float b, float c, float d, Ease ease)
{
    tracks_[type].push_back(Key{std::max(0.f, at), {a, b, c, d}, ease});
}

PartScene& PartScene::pos(float at, float x, float y, Ease ease)
{
    key(ElementTrack::POS, at, x, y, 0, 0, ease);
    return *this;
}

PartScene& PartScene::scale(float at, float sx, float sy, Ease ease)
{
    key(ElementTrack::SCALE, at, sx, sy, 0, 0, ease);
    return *this;
}

PartScene& PartScene::color(float at, float r, float g, float b, float a, Ease ease)
{
    key(ElementTrack::COLOR, at, r, g, b, a, ease);
    return *this;
}

PartScene& PartScene::turn(float at, float degrees, Ease ease)
{
    key(ElementTrack::SKEW, at, degrees, degrees, 0, 0, ease);
    return *this;
}

PartScene& PartScene::quad(float at, int q)
{
    // SET_DRAWQUAD carries its argument in the action's first value, while SET_VISIBLE below uses
    // the second.
    actions_.push_back(Act{std::max(0.f, at), ElementKey::SET_DRAWQUAD, float(q), 0});
    return *this;
}

PartScene& PartScene::visible(float at, bool shown)
{
    actions_.push_back(Act{std::max(0.f, at), ElementKey::SET_VISIBLE, 0, shown ? 1.f : 0.f});
    return *this;
}

// Counts down when `last` is below `first`: frames(0, 5, 3, 0.1) shows quad 5 at 0, 4 at 0.1 and 3
// at 0.2. The end is tested after the quad is added, so equal ends give one frame.
PartScene& PartScene::frames(float at, int first, int last, float step)
{
    const int dir = last >= first ? 1 : -1;
    for (int q = first, k = 0;; q += dir, ++k) {
        quad(at + step * float(k), q);
        if (q == last)
            break;
    }
    return *this;
}

ElementScript::ElementScript(const std::string& what, const Sources* sources) : builder_(what), sources_(sources) {}

void ElementScript::size(float width, float height)
{
    builder_.root().set_width(width);
    builder_.root().set_height(height);
}

ElementNode* ElementScript::image(ElementNode* parent, const std::string& name, int texture, int q)
{
    ElementNode* node = builder_.addImage(parent, name, texture, q);
    node->set_anchor(ANCHOR_CENTER);
    node->set_parent_anchor(ANCHOR_CENTER);
    return node;
}

ElementNode* ElementScript::group(ElementNode* parent, const std::string& name, float width, float height)
{
    ElementNode* node = builder_.addGroup(parent, name);
    node->set_anchor(ANCHOR_CENTER);
    node->set_parent_anchor(ANCHOR_CENTER);
    // A size of 0, the default, leaves the attribute unset instead of writing a zero.
    if (width > 0)
        node->set_width(width);
    if (height > 0)
        node->set_height(height);
    return node;
}

int ElementScript::quad(int texture, const std::string& name, int fallback) const
{
    // A range of quads shares its name: the name stands for the range's first quad.
    int found = -1;
    // The lowest matching index wins, whatever the order of the table. Without sources or without
    // a row for the texture nothing is found, and the fallback is returned.
    if (sources_)
        if (const RowArt* art = sources_->quads.row(texture))
            for (const QuadDef& q : art->quads)
                if (q.name == name && (found < 0 || q.index < found))
                    found = q.index;
    return found >= 0 ? found : fallback;
}

void ElementScript::scene(int scene, float seconds)
{
    scenes_[scene] = seconds;
}

PartScene& ElementScript::at(ElementNode* part, int scene)
{
    if (!scenes_.count(scene))
        throw BundleError("element script: scene " + std::to_string(scene) + " is used before it is declared");
    // Has to come before keys_[part] below creates the entry. parts_ fixes the order of writing,
    // because keys_ is sorted by pointer and would give an order that can change from run to run.
    if (!keys_.count(part))
        parts_.push_back(part);
    // The reference stays valid while other parts and scenes are added, since std::map does not
    // move its elements.
    return keys_[part][scene];
}

ElementBuilder ElementScript::finish()
{
    const int lastScene = scenes_.empty() ? 0 : scenes_.rbegin()->first;
    for (ElementNode* part : parts_) {
        std::map<int, PartScene>& mine = keys_[part];
        for (const auto& [scene, length] : scenes_) {
            const auto it = mine.find(scene);
            if (it == mine.end())
                continue;
            ElementTimeline* t = builder_.addTimeline(part, scene);
            ElementTrack* actions = builder_.addTrack(t, ElementTrack::ACTION);
            PartScene& ps = it->second;
            std::vector<PartScene::Act> acts = ps.actions_;
            // The stable sort keeps actions of the same time in the order they were written, so
            // the later call has the last word.
            std::stable_sort(acts.begin(), acts.end(),
                             [](const PartScene::Act& a, const PartScene::Act& b) { return a.at < b.at; });
            // Comes before the part's own actions, so visible(0, false) still lets a part start
            // hidden.
            builder_.addAction(actions, 0, ElementKey::SET_VISIBLE, 0, 1);
            float last = 0;
            for (const PartScene::Act& a : acts) {
                builder_.addAction(actions, a.at - last, ElementKey::ActionType(a.type), a.v1, a.v2);
                last = a.at;
            }
            for (auto& [type, keys] : ps.tracks_) {
                std::stable_sort(keys.begin(), keys.end(),
                                 [](const PartScene::Key& a, const PartScene::Key& b) { return a.at < b.at; });
                ElementTrack* track = builder_.addTrack(t, ElementTrack::Type(type));
                float prev = 0;
                bool first = true;
                for (const PartScene::Key& k : keys) {
                    // A late first key also holds from time 0. Keys at 1 and 3 in a scene of 5
                    // seconds are written with the gaps 0 (a copy of the first), 1, 2 and a
                    // closing 2.
                    if (first && k.at > 0)
                        builder_.addKey(track, 0, k.v[0], k.v[1], k.v[2], k.v[3], ElementKey::TRANSITION_IMMEDIATE);
                    builder_.addKey(track, k.at - prev, k.v[0], k.v[1], k.v[2], k.v[3],
                                    first && k.at <= 0 ? ElementKey::TRANSITION_IMMEDIATE : transitionOf(k.ease));
                    prev = k.at;
                    first = false;
                }
                // Every track runs to the scene's end, so that a looping scene stays in step.
                if (prev < length) {
                    // The last values are repeated, so the part rests until the end. A key at or
                    // after the scene's end gets no padding.
                    const PartScene::Key& k = keys.back();
                    builder_.addKey(track, length - prev, k.v[0], k.v[1], k.v[2], k.v[3]);
                }
            }
        }
        // A part left out of a scene: an empty slot past the file's last scene makes the
        // animation hide it whenever a scene it has no timeline for is played, and a copy made
        // for some scenes leaves it out.
        if (mine.size() < scenes_.size()) {
            // Comparing sizes is enough to find a missing scene, because at() refuses scenes that
            // are not declared. scenes_ is sorted, so lastScene + 1 is a number no declared scene
            // uses.
            ElementTimeline* slot = builder_.addTimeline(part, lastScene + 1);
            slot->set_empty(true);
        }
    }
    // The root's clocks: key frame 1 is the scene's end, which the code counts as one loop.
    for (const auto& [scene, length] : scenes_) {
        ElementTimeline* t = builder_.addTimeline(&builder_.root(), scene);
        ElementTrack* clock = builder_.addTrack(t, ElementTrack::ACTION);
        // The key at the start is there so that the one at the scene's end gets index 1.
        builder_.addAction(clock, 0, ElementKey::DELAY);
        builder_.addAction(clock, length, ElementKey::DELAY);
    }
    return builder_;
}

} // namespace bundle
