// The .pb path: one ElementSerialization::BaseElement message, parsed in one pass from memory,
// built into elements and timelines and then dropped.
#include <cstdint>

#include "framework/YData.h"
#include "framework/YString.h"
#include "graphics/ElementSerialization.pb.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/factory/ActionGroup.h"
#include "graphics/factory/ElementFactory.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

namespace {

namespace pb = ElementSerialization;

// The engine's track for each track kind of the file; the file has no rotation track.
constexpr TrackType TRACK_OF_KIND[] = {TRACK_POSITION, TRACK_SCALE, TRACK_COLOR, TRACK_SKEW, TRACK_ACTION};
// Derived from the table, so the range check in generateTimelineForElement follows when an entry
// is added.
constexpr int TRACK_KINDS = sizeof TRACK_OF_KIND / sizeof TRACK_OF_KIND[0];

// Null for any other action type, which makes the caller pass over that key frame without logging
// it.
YString* actionNameOf(int actionType)
{
    switch (actionType) {
    case pb::Timeline_KeyFrame_ActionType_SET_VISIBLE:
        return ACTION_SET_VISIBLE;
    case pb::Timeline_KeyFrame_ActionType_SET_DRAWQUAD:
        return ACTION_SET_DRAWQUAD;
    case pb::Timeline_KeyFrame_ActionType_SET_ANCHOR:
        return ACTION_SET_ANCHOR;
    case pb::Timeline_KeyFrame_ActionType_SET_ROTATION_CENTER:
        return ACTION_SET_ROTATION_CENTER;
    case pb::Timeline_KeyFrame_ActionType_DELAY:
        return ACTION_DELAY;
    default:
        return nullptr;
    }
}

// Alignment bits are the low byte of the field, read as a signed byte (-1: none).
int8_t lowByte(int32_t value)
{
    // The mask keeps bits 0 to 7 and the signed cast gives them their sign: 0xFF becomes -1, 0x12
    // stays 18, and 0x112 also ends as 18.
    return static_cast<int8_t>(static_cast<uint8_t>(value & 0xff));
}

} // namespace

BaseElement* ElementFactory::generateElement(YData* data)
{
    log.begin("element file");
    pb::BaseElement message;
    // The partial parser: a missing required field takes its default without the runtime's
    // complaint, and damaged bytes leave what was read before them.
    if (data && data->bytes && data->length > 0 && !message.ParsePartialFromArray(data->bytes, data->length))
        log.refuse("the data is damaged; the tree holds what was read before the damage");
    // Runs for null or empty data too: the message then holds only defaults, and the switch on its
    // type still creates an element, so a root is always returned.
    BaseElement* root = generateElementsRecursively(message);
    log.end();
    return root;
}

BaseElement* ElementFactory::generateElementsRecursively(const pb::BaseElement& node)
{
    BaseElement* element;
    FlashAnimation* animation = nullptr;
    switch (node.type()) {
    case pb::BaseElement_Type_IMAGE: {
        Texture2D* texture = checkedTexture(node.resource_id());
        // An absent quad is quad 0; a texture without an atlas shows its whole picture then.
        const int32_t quad = node.quad();
        // With quadsCount 0 and quad 0 the check is passed over and the texture stays. With
        // quadsCount 0 and quad 3, or quadsCount 4 and quad 4, quadFits refuses and the image is
        // created without a texture.
        if (texture && (texture->quadsCount > 0 || quad != 0) && !quadFits(texture, quad))
            texture = nullptr;
        Image* image = Image::create(texture);
        // Any quad that gets here is inside the atlas, since a failed check has already set the
        // texture to null.
        if (texture && texture->quadsCount > 0)
            image->setDrawQuad(quad);
        element = image;
        break;
    }
    case pb::BaseElement_Type_FLASH_ANIMATION:
        // The second, typed pointer lets the end of this method reach a call that a plain
        // BaseElement pointer is not used for.
        element = animation = FlashAnimation::create();
        break;
    default:
        element = BaseElement::create();
        break;
    }

    // Each optional field is copied only when the file has it; otherwise the message default would
    // overwrite the value the element was created with.
    if (node.has_name()) {
        const std::string& name = node.name();
        element->setName(YString::createWithUtf8(name.data(), static_cast<int>(name.size())));
    }
    if (node.has_width())
        element->width = node.width();
    if (node.has_height())
        element->height = node.height();
    if (node.has_anchor())
        element->anchor = lowByte(node.anchor());
    if (node.has_parent_anchor())
        element->parentAnchor = lowByte(node.parent_anchor());

    for (const pb::Timeline& entry : node.timelines()) {
        // The id is tested first, so a refused timeline is never built. An entry marked empty
        // passes the test and gives its slot a null timeline.
        if (timelineIdFits(entry.id()))
            element->addTimelinewithID(generateTimelineForElement(entry, element), entry.id());
    }
    // Children are built depth first and added in file order, each complete with its own timelines
    // and children.
    for (const pb::BaseElement& child : node.children())
        element->addChild(generateElementsRecursively(child));

    // Has to follow the loops above, because timeline 0 is only in place once the entries have
    // been added.
    if (animation)
        animation->setToInitialStateOfTimeline(0);
    return element;
}

Timeline* ElementFactory::generateTimelineForElement(const pb::Timeline& entry, BaseElement* element)
{
    if (entry.empty())
        return nullptr;
    Timeline* timeline = Timeline::createWithMaxKeyFramesOnTrack(20);
    timeline->frameStep = entry.frame_step();
    // One group serves all tracks of the timeline, which is why it is flushed after each track: an
    // open group would otherwise carry its actions into the next one.
    ActionGroup group;
    for (const pb::Timeline_Track& track : entry.tracks()) {
        const int kind = track.type();
        // The kind comes from the file and is about to index TRACK_OF_KIND. With five entries, 0
        // to 4 are usable and a track of kind 5 is left out while the rest are still read.
        if (kind < 0 || kind >= TRACK_KINDS)
            continue;
        const TrackType type = TRACK_OF_KIND[kind];
        for (const pb::Timeline_KeyFrame& kf : track.key_frames()) {
            const float t = kf.time();
            const uint8_t tr = static_cast<uint8_t>(kf.transition_type());
            switch (type) {
            case TRACK_POSITION:
                timeline->addKeyFrame(makePositionKeyFrame(t, tr, Vector{kf.value1(), kf.value2()}));
                break;
            case TRACK_SCALE:
                timeline->addKeyFrame(makeScaleKeyFrame(t, tr, Vector{kf.value1(), kf.value2()}));
                break;
            case TRACK_COLOR:
                timeline->addKeyFrame(
                    makeColorKeyFrame(t, tr, RGBAColor{kf.value1(), kf.value2(), kf.value3(), kf.value4()}));
                break;
            case TRACK_SKEW:
                timeline->addKeyFrame(makeSkewKeyFrame(t, tr, Vector{kf.value1(), kf.value2()}));
                break;
            case TRACK_ACTION:
                // The action targets the element being built, so this path needs no links by name.
                // Actions go through the group instead of straight to the timeline, so that those
                // of the same instant share one key frame.
                if (YString* name = actionNameOf(kf.action_type()))
                    group.add(timeline, t, createAction(element, name, kf.value1(), kf.value2(), 0, 0));
                break;
            default:
                break;
            }
        }
        // Also reached for the other track kinds, for which nothing was added to the group.
        group.flush(timeline);
    }
    return timeline;
}
