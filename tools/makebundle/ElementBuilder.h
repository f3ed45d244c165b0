#pragma once
// Element files (.pb) built in code on the game's own message classes: a FLASH_ANIMATION root,
// named parts (images of atlas quads, or groups), and timelines whose ids are the scene indices
// the game plays. Before a file is written it is checked: every image must show a quad that its
// texture has, of a texture loaded before the file; every scene the game plays must have a
// timeline on some part and every part the game looks up must exist.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/ElementSerialization.pb.h"

namespace bundle {

using ElementNode = ElementSerialization::BaseElement;
using ElementTimeline = ElementSerialization::Timeline;
using ElementTrack = ElementSerialization::Timeline_Track;
using ElementKey = ElementSerialization::Timeline_KeyFrame;

// The quad count of texture `resourceId` as loaded before the element file, or -1 when it is not
// loaded before it.
using TextureLookup = std::function<int(int resourceId)>;

class ElementBuilder {
public:
    // `what` names the file in errors ("row 65 SET_FX_WUMPET_ORIGINAL (wumpet_original.pb)").
    explicit ElementBuilder(const std::string& what);

    ElementNode& root() { return root_; }

    // A part showing quad `quad` of texture `resourceId`, `width` × `height` logical pixels.
    ElementNode* addImage(ElementNode* parent, const std::string& name, int resourceId, int quad, float width = 0,
                          float height = 0);
    ElementNode* addGroup(ElementNode* parent, const std::string& name);
    // Timeline `scene` of a part.
    ElementTimeline* addTimeline(ElementNode* part, int scene, const std::string& name = "");
    ElementTrack* addTrack(ElementTimeline* timeline, ElementTrack::Type type);
    // A key frame `time` seconds after the track's previous one.
    ElementKey* addKey(ElementTrack* track, float time, float v1, float v2 = 0, float v3 = 0, float v4 = 0,
                       ElementKey::TransitionType transition = ElementKey::TRANSITION_LINEAR);
    ElementKey* addAction(ElementTrack* track, float time, ElementKey::ActionType action, float v1 = 0, float v2 = 0);

    // The file's bytes after the checks. Throws BundleError naming the file and the offending
    // part: a quad its texture lacks, a texture not loaded before the file, a scene without a
    // timeline, a part that is missing.
    std::string serialize(const TextureLookup& textures, const std::vector<int>& scenes,
                          const std::vector<std::string>& parts) const;

private:
    std::string what_;
    ElementNode root_;
};

} // namespace bundle
