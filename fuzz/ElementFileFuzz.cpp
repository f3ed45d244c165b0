// Element files (.pb): the protobuf message, then the element tree and timelines the factory
// builds from it, played for a few frames.
#include "FuzzSupport.h"

#include "ElementResources.h"
#include "framework/YData.h"
#include "graphics/ElementSerialization.pb.h"
#include "graphics/factory/ElementFactory.h"

namespace pb = ElementSerialization;

namespace {

// Adds a timeline with a position, an action and a colour track, and returns it so that the caller
// can still change it, as the seed does to name one.
pb::Timeline* addTimeline(pb::BaseElement* element, int id)
{
    pb::Timeline* timeline = element->add_timelines();
    timeline->set_id(id);
    timeline->set_frame_step(0.1f);
    pb::Timeline_Track* pos = timeline->add_tracks();
    pos->set_type(pb::Timeline_Track_Type_POS);
    // Keys at 0, 0.5 and 1 second move through (0, 0), (10, -5) and (20, -10), each with a
    // different transition type.
    for (int i = 0; i < 3; ++i) {
        pb::Timeline_KeyFrame* kf = pos->add_key_frames();
        kf->set_time(0.5f * i);
        kf->set_value1(10.0f * i);
        kf->set_value2(-5.0f * i);
        kf->set_transition_type(pb::Timeline_KeyFrame_TransitionType(i));
    }
    pb::Timeline_Track* action = timeline->add_tracks();
    action->set_type(pb::Timeline_Track_Type_ACTION);
    // All five action types share the time 0.2, so they fall due together.
    for (int type = 0; type < 5; ++type) {
        pb::Timeline_KeyFrame* kf = action->add_key_frames();
        kf->set_time(0.2f);
        kf->set_value1(1);
        kf->set_value2(2);
        kf->set_action_type(pb::Timeline_KeyFrame_ActionType(type));
    }
    pb::Timeline_Track* colour = timeline->add_tracks();
    colour->set_type(pb::Timeline_Track_Type_COLOR);
    pb::Timeline_KeyFrame* kf = colour->add_key_frames();
    // Only the first and fourth values are set; the factory meets a colour key with two fields
    // absent.
    kf->set_time(0);
    kf->set_value1(0.5f);
    kf->set_value4(1);
    return timeline;
}

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    pb::BaseElement root;
    root.set_type(pb::BaseElement_Type_FLASH_ANIMATION);
    root.set_name("scene");
    root.set_width(40);
    root.set_height(30);
    addTimeline(&root, 0);
    pb::BaseElement* image = root.add_children();
    image->set_type(pb::BaseElement_Type_IMAGE);
    image->set_name("door");
    image->set_resource_id(5);
    image->set_quad(3);
    image->set_anchor(18);
    image->set_parent_anchor(-1);
    addTimeline(image, 2)->set_name("open");
    // Id 7 is the resource that is not a texture, so this image cannot get its picture. The child
    // below it shows what becomes of a subtree under such a parent, and its timeline carries
    // nothing but the empty flag.
    pb::BaseElement* missing = root.add_children();
    missing->set_type(pb::BaseElement_Type_IMAGE);
    missing->set_resource_id(7);
    missing->set_quad(40);
    pb::BaseElement* plain = missing->add_children();
    plain->set_type(pb::BaseElement_Type_BASE_ELEMENT);
    plain->add_timelines()->set_empty(true);

    pb::BaseElement small;
    small.set_type(pb::BaseElement_Type_IMAGE);
    small.set_resource_id(6);
    // The partial form skips protobuf's check for required fields, so a message that leaves some
    // out is still written.
    seeds = {root.SerializePartialAsString(), small.SerializePartialAsString()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for all later ones. The resources are installed before the
    // factory exists, so that the ids in a description can be looked up from the start.
    static ElementFactory* factory = [] {
        fuzz::ElementResources::install();
        return ElementFactory::alloc()->init();
    }();
    YData* bytes = fuzz::inputData(data, size);
    if (!bytes)
        return 0;
    // The run starts timelines 0 to 2 and makes four steps of 0.25, one second in all, which
    // reaches the seed's last position key.
    fuzz::ElementResources::exercise(factory->generateElement(bytes));
    fuzz::endOfInput();
    return 0;
}
