#pragma once
// A friendlier way to write element files than key frame by key frame: parts are placed around
// the root's centre, and a part's scene is written with times from the scene's start. When the
// file is finished every track runs to the end of its scene, every part is hidden in the scenes it
// takes no part in, and the root gets a clock per scene (an action track whose key frame 1 is the
// scene's end), so that the code's timeline delegate hears of each scene's end and each loop.
#include <map>
#include <string>
#include <vector>

#include "ElementBuilder.h"

namespace bundle {

struct Sources;

enum class Ease { LINEAR, IMMEDIATE, IN, OUT, IN_OUT };

class ElementScript;

// The keys of one part in one scene. Times are seconds from the scene's start.
class PartScene {
public:
    PartScene& pos(float at, float x, float y, Ease ease = Ease::LINEAR);
    PartScene& scale(float at, float sx, float sy, Ease ease = Ease::LINEAR);
    PartScene& scale(float at, float s, Ease ease = Ease::LINEAR) { return scale(at, s, s, ease); }
    PartScene& color(float at, float r, float g, float b, float a, Ease ease = Ease::LINEAR);
    PartScene& alpha(float at, float a, Ease ease = Ease::LINEAR) { return color(at, 1, 1, 1, a, ease); }
    // A turn in degrees, as an even skew of both axes.
    PartScene& turn(float at, float degrees, Ease ease = Ease::LINEAR);
    PartScene& quad(float at, int quad);
    PartScene& visible(float at, bool shown);
    // Quads first…last one after another, `step` seconds each, from `at`.
    PartScene& frames(float at, int first, int last, float step);

private:
    friend class ElementScript;
    struct Key {
        float at;
        float v[4];
        Ease ease;
    };
    struct Act {
        float at;
        int type; // ElementKey::ActionType
        float v1, v2;
    };
    std::map<int, std::vector<Key>> tracks_; // ElementTrack::Type → keys
    std::vector<Act> actions_;
    void key(int type, float at, float a, float b, float c, float d, Ease ease);
};

class ElementScript {
public:
    // `what` names the file in errors; `sources` lets quads be found by their name in the quad
    // table.
    ElementScript(const std::string& what, const Sources* sources);

    // The root's size (the code lays some files out by it); parts stay placed around its centre.
    void size(float width, float height);

    // An image of quad `quad` of texture `texture`, centred on its parent's centre.
    ElementNode* image(ElementNode* parent, const std::string& name, int texture, int quad);
    ElementNode* image(const std::string& name, int texture, int quad) { return image(root(), name, texture, quad); }
    ElementNode* group(ElementNode* parent, const std::string& name, float width = 0, float height = 0);
    ElementNode* group(const std::string& name, float width = 0, float height = 0)
    {
        return group(root(), name, width, height);
    }
    ElementNode* root() { return &builder_.root(); }

    // The quad named `name` in the quad table's row `texture` (the first of a range of that
    // name), or `fallback` when the table does not name it.
    int quad(int texture, const std::string& name, int fallback) const;

    // Declares scene `scene` of the file, `seconds` long.
    void scene(int scene, float seconds);
    // The keys of `part` in `scene` (declared first); the part is made visible at the start.
    PartScene& at(ElementNode* part, int scene);

    // Writes every timeline: tracks padded to their scene's end, parts hidden in the scenes they
    // have no keys for, the root's clocks.
    ElementBuilder finish();

private:
    ElementBuilder builder_;
    const Sources* sources_;
    std::map<int, float> scenes_;
    std::vector<ElementNode*> parts_; // in the order they were first given keys
    std::map<ElementNode*, std::map<int, PartScene>> keys_;
};

} // namespace bundle
