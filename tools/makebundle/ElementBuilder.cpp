/*
 * Builds an element tree node by node and turns it into bytes once it has passed the checks. The
 * add methods only append and fill in fields, so a wrong quad or a forgotten scene shows up only
 * when serialize walks the finished tree, compares it with the textures and the wanted scenes and
 * part names, and throws at the first fault. The pointers handed out belong to the tree inside the
 * builder: callers fill the nodes through them but must not delete them.
 */
#include "ElementBuilder.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <set>

#include "BundleError.h"

namespace bundle {

ElementBuilder::ElementBuilder(const std::string& what) : what_(what)
{
    root_.set_type(ElementNode::FLASH_ANIMATION);
}

ElementNode* ElementBuilder::addImage(ElementNode* parent, const std::string& name, int resourceId, int quad,
                                      float width, float height)
{
    ElementNode* node = parent->add_children();
    node->set_type(ElementNode::IMAGE);
    node->set_name(name);
    node->set_resource_id(resourceId);
    node->set_quad(quad);
    // A size of 0 or less leaves the field unset instead of writing a zero.
    if (width > 0)
        node->set_width(width);
    if (height > 0)
        node->set_height(height);
    return node;
}

// A group shows no texture, so the quad checks pass it by, yet its name, timelines and children
// still count.
ElementNode* ElementBuilder::addGroup(ElementNode* parent, const std::string& name)
{
    ElementNode* node = parent->add_children();
    node->set_type(ElementNode::BASE_ELEMENT);
    node->set_name(name);
    return node;
}

// Appends without looking for an earlier timeline of the same scene, so calling twice for one
// scene gives the part two.
ElementTimeline* ElementBuilder::addTimeline(ElementNode* part, int scene, const std::string& name)
{
    ElementTimeline* t = part->add_timelines();
    t->set_id(scene);
    if (!name.empty())
        t->set_name(name);
    return t;
}

ElementTrack* ElementBuilder::addTrack(ElementTimeline* timeline, ElementTrack::Type type)
{
    ElementTrack* track = timeline->add_tracks();
    track->set_type(type);
    return track;
}

// The time is stored as given, counted from the previous key: keys wanted at 0.5 and 1.2 seconds
// are added with 0.5 and 0.7.
ElementKey* ElementBuilder::addKey(ElementTrack* track, float time, float v1, float v2, float v3, float v4,
                                   ElementKey::TransitionType transition)
{
    ElementKey* key = track->add_key_frames();
    key->set_time(time);
    key->set_value1(v1);
    key->set_value2(v2);
    // Only colours have four values, and for other tracks the last two are dropped. The type is
    // read from the track, so it must be set before the first key.
    if (track->type() == ElementTrack::COLOR) {
        key->set_value3(v3);
        key->set_value4(v4);
    }
    key->set_transition_type(transition);
    return key;
}

ElementKey* ElementBuilder::addAction(ElementTrack* track, float time, ElementKey::ActionType action, float v1,
                                      float v2)
{
    ElementKey* key = track->add_key_frames();
    key->set_time(time);
    key->set_action_type(action);
    key->set_value1(v1);
    key->set_value2(v2);
    return key;
}

namespace {

// Gathered over the whole tree: it does not matter which part carries a scene or where a name
// occurs.
struct Walk {
    std::set<int> scenes;
    std::set<std::string> names;
};

void walk(const ElementNode& node, const std::string& what, const TextureLookup& textures, Walk& seen)
{
    if (node.has_name())
        seen.names.insert(node.name());
    // A timeline flagged as empty does not count, so a scene that has no other is reported as
    // missing.
    for (const ElementTimeline& t : node.timelines())
        if (!t.empty())
            seen.scenes.insert(t.id());
    if (node.type() == ElementNode::IMAGE) {
        const std::string part = "part \"" + node.name() + "\"";
        const int count = textures(node.resource_id());
        if (count < 0)
            throw BundleError(what + ": " + part + " shows texture " + std::to_string(node.resource_id()) +
                              ", which is not loaded before this file");
        // A texture with 5 quads accepts 0 to 4; one with none refuses every image. The quads
        // switched to later must lie in the same range.
        if (node.quad() < 0 || node.quad() >= count)
            throw BundleError(what + ": " + part + " shows quad " + std::to_string(node.quad()) + " of texture " +
                              std::to_string(node.resource_id()) + ", which has " + std::to_string(count) +
                              " quads");
        // Quads the part switches to while a scene plays.
        for (const ElementTimeline& t : node.timelines())
            for (const ElementTrack& track : t.tracks())
                if (track.type() == ElementTrack::ACTION)
                    for (const ElementKey& key : track.key_frames())
                        if (key.action_type() == ElementKey::SET_DRAWQUAD &&
                            (key.value1() < 0 || int(key.value1()) >= count))
                            throw BundleError(what + ": " + part + " switches in scene " + std::to_string(t.id()) +
                                              " to quad " + std::to_string(int(key.value1())) + " of texture " +
                                              std::to_string(node.resource_id()) + ", which has " +
                                              std::to_string(count) + " quads");
    }
    // Runs for images as well as groups, since either can have children.
    for (const ElementNode& child : node.children())
        walk(child, what, textures, seen);
}

} // namespace

std::string ElementBuilder::serialize(const TextureLookup& textures, const std::vector<int>& scenes,
                                      const std::vector<std::string>& parts) const
{
    // root() hands out a node that can be changed, so the type set by the constructor is checked
    // again.
    if (root_.type() != ElementNode::FLASH_ANIMATION)
        throw BundleError(what_ + ": the root is not a FLASH_ANIMATION");
    Walk seen;
    walk(root_, what_, textures, seen);
    // Only what is missing is an error; scenes and parts beyond those asked for are let through.
    for (int s : scenes)
        if (!seen.scenes.count(s))
            throw BundleError(what_ + ": no part has a timeline for scene " + std::to_string(s));
    for (const std::string& p : parts)
        if (!seen.names.count(p))
            throw BundleError(what_ + ": no part is named \"" + p + "\"");
    std::string out;
    {
        google::protobuf::io::StringOutputStream stream(&out);
        google::protobuf::io::CodedOutputStream coded(&stream);
        // Asks for a fixed order in the output, so that the same tree gives the same bytes from
        // run to run.
        coded.SetSerializationDeterministic(true);
        if (!root_.SerializeToCodedStream(&coded))
            throw BundleError(what_ + ": the element tree cannot be serialised");
    }
    // Read only after the block has ended: the streams finish writing and trim the string to its
    // real length when they are destroyed.
    return out;
}

} // namespace bundle
