// The XML path: element tags, the attributes they share, timelines written as track texts or as
// flip-book sequences, and links from actions to elements named anywhere in the tree.
#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/factory/ActionGroup.h"
#include "graphics/factory/ElementFactory.h"
#include "graphics/factory/PostLinkData.h"
#include "graphics/texture/Texture2D.h"
#include "graphics/timeline/Action.h"
#include "graphics/timeline/Timeline.h"

namespace {

// These strings are made once, during static initialisation, and shared by every build. Tags are
// compared by content through is().
YString* const TAG_TEXT = makePermanentString("Text");
YString* const TAG_IMAGE = makePermanentString("Image");
YString* const TAG_ANIMATION = makePermanentString("Animation");
YString* const TAG_BASE_ELEMENT = makePermanentString("BaseElement");
YString* const TAG_FLASH_ANIMATION = makePermanentString("FlashAnimation");
YString* const TAG_TIMELINE = makePermanentString("Timeline");
YString* const TAG_SEQUENCE = makePermanentString("Sequence");
YString* const TAG_EMPTY_TIMELINES = makePermanentString("EmptyTimelines");

YString* const ATTR_ID = makePermanentString("ID");
YString* const ATTR_SRC = makePermanentString("src");
YString* const ATTR_QUAD_TO_DRAW = makePermanentString("quadToDraw");
YString* const ATTR_MAX_KEY_FRAMES = makePermanentString("maxKeyFrames");
YString* const ATTR_LOOP = makePermanentString("loop");
YString* const ATTR_DELAY = makePermanentString("delay");
YString* const ATTR_RELATIVE = makePermanentString("relative");

YString* const SELF = makePermanentString("self");
// Written after the "@" of a sequence frame in place of a time.
YString* const PAUSE_MARK = makePermanentString("p");
YString* const COMMA = makePermanentString(",");
YString* const SEMICOLON = makePermanentString(";");
YString* const PLUS = makePermanentString("+");
YString* const AT = makePermanentString("@");
YString* const OPEN_BRACKET = makePermanentString("(");
YString* const EMPTY = makePermanentString("");

// The tracks of a "Timeline" node, looked for in this order.
struct TrackTag {
    YString* tag;
    TrackType type;
};
const TrackTag TRACK_TAGS[] = {
    {makePermanentString("Pos"), TRACK_POSITION}, {makePermanentString("Scale"), TRACK_SCALE},
    {makePermanentString("Rotation"), TRACK_ROTATION}, {makePermanentString("Color"), TRACK_COLOR},
    {makePermanentString("Skew"), TRACK_SKEW}, {makePermanentString("Action"), TRACK_ACTION},
};

// The attributes every element tag shares, and what each does to the element.
struct CommonAttribute {
    // A plain function pointer is enough because the table's lambdas capture nothing; everything
    // they need comes in as arguments.
    YString* name;
    void (*apply)(BaseElement* e, YString* value);
};

bool flag(YString* value)
{
    // Any nonzero number counts as true, so "1" and "2" both switch a flag on.
    return value->intValue() != 0;
}

// Piece i of a list, or the empty text when the list is shorter: missing values read as 0.
YString* piece(YArray<YString>* pieces, int i)
{
    // A null list is covered as well as a short one, so callers use the result without a null
    // test.
    YString* s = pieces ? pieces->objectAtIndex(i) : nullptr;
    return s ? s : EMPTY;
}

float number(YArray<YString>* pieces, int i)
{
    // For "10,20" split at the comma, index 0 gives 10 and index 1 gives 20, while index 2 is past
    // the end and reads as 0.
    return piece(pieces, i)->floatValue();
}

// The lookup stops at the first matching name, so a name may appear only once here. The table's
// order does not decide the order of application: that follows the node's keys, so on a node with
// both "Scale" and "scaleX" the key visited later sets the final scaleX.
const CommonAttribute COMMON_ATTRIBUTES[] = {
    {makePermanentString("name"), [](BaseElement* e, YString* v) { e->setName(v); }},
    {makePermanentString("x"), [](BaseElement* e, YString* v) { e->x = v->floatValue(); }},
    {makePermanentString("y"), [](BaseElement* e, YString* v) { e->y = v->floatValue(); }},
    {makePermanentString("scaleX"), [](BaseElement* e, YString* v) { e->scaleX = v->floatValue(); }},
    {makePermanentString("scaleY"), [](BaseElement* e, YString* v) { e->scaleY = v->floatValue(); }},
    {makePermanentString("Scale"), [](BaseElement* e, YString* v) { e->scaleX = e->scaleY = v->floatValue(); }},
    {makePermanentString("Rotation"), [](BaseElement* e, YString* v) { e->rotation = v->floatValue(); }},
    {makePermanentString("rotationCenterX"), [](BaseElement* e, YString* v) { e->rotationCenterX = v->floatValue(); }},
    {makePermanentString("rotationCenterY"), [](BaseElement* e, YString* v) { e->rotationCenterY = v->floatValue(); }},
    {makePermanentString("translateX"), [](BaseElement* e, YString* v) { e->translateX = v->floatValue(); }},
    {makePermanentString("translateY"), [](BaseElement* e, YString* v) { e->translateY = v->floatValue(); }},
    {makePermanentString("Color"),
     [](BaseElement* e, YString* v) {
         // All four components have to be written: "1,0.5,0" leaves the last one missing, and it
         // reads as 0.
         YArray<YString>* c = v->componentsSeparatedByString(COMMA);
         e->color = RGBAColor{number(c, 0), number(c, 1), number(c, 2), number(c, 3)};
     }},
    {makePermanentString("visible"), [](BaseElement* e, YString* v) { e->visible = flag(v); }},
    {makePermanentString("touchable"), [](BaseElement* e, YString* v) { e->setTouchMode(YTOUCH_TOUCHABLE, flag(v)); }},
    {makePermanentString("updateable"), [](BaseElement* e, YString* v) { e->updateable = flag(v); }},
    {makePermanentString("passTransformationsToChildren"),
     [](BaseElement* e, YString* v) { e->passTransformationsToChildren = flag(v); }},
    {makePermanentString("passColorToChildren"), [](BaseElement* e, YString* v) { e->passColorToChildren = flag(v); }},
    {makePermanentString("passTouchEventsToAllChildren"),
     [](BaseElement* e, YString* v) { e->passTouchEventsToAllChildren = flag(v); }},
    {makePermanentString("width"), [](BaseElement* e, YString* v) { e->width = static_cast<float>(v->intValue()); }},
    {makePermanentString("height"), [](BaseElement* e, YString* v) { e->height = static_cast<float>(v->intValue()); }},
    {makePermanentString("anchorX"), [](BaseElement* e, YString* v) { e->anchorX = v->floatValue(); }},
    {makePermanentString("anchorY"), [](BaseElement* e, YString* v) { e->anchorY = v->floatValue(); }},
    {makePermanentString("anchor"), [](BaseElement* e, YString* v) { e->anchor = BaseElement::parseAlignmentString(v); }},
    {makePermanentString("parentAnchor"),
     [](BaseElement* e, YString* v) { e->parentAnchor = BaseElement::parseAlignmentString(v); }},
};

// A node without a name matches no tag.
bool is(XMLNode* node, YString* tag)
{
    return node->name && node->name->isEqualToString(tag);
}

} // namespace

BaseElement* ElementFactory::generateElement(XMLNode* root)
{
    if (!root)
        return nullptr;
    log.begin("XML element");
    // Links are cleared at the start of a build and not at its end, so those of the last build
    // stay in the list until the next one begins.
    postLinks->removeAllObjects();
    BaseElement* element = generateElementsRecursively(root);
    if (element) {
        // Resolved only now because an action may name an element that stands later in the
        // description than the action itself. Doing it while the tree grows would miss such
        // targets.
        const int n = postLinks->count();
        for (int i = 0; i < n; i++) {
            PostLinkData* link = postLinks->objectAtIndex(i);
            // The address points into an action that the link itself retains, so it is still valid
            // here. The search starts from the root, whichever element the action was written
            // under, and a link without a name clears the target.
            if (link && link->address)
                *link->address = link->name ? element->getChildWithName(link->name) : nullptr;
        }
    }
    log.end();
    return element;
}

namespace {

// An image of the node's texture and quad, or an empty one when the node names a texture that is
// not loaded or a quad its atlas does not have.
template <class T, class CheckTexture, class CheckQuad>
T* imageFromXML(XMLNode* node, CheckTexture checkTexture, CheckQuad checkQuad)
{
    // The checks come in as callables because they are protected members of the factory and this
    // is a free function. Each one logs its own refusal, so nothing is logged here.
    Texture2D* texture = checkTexture(node->intAttr(ATTR_SRC));
    // The order of the tests matters: the quad is checked only against a texture that was found,
    // and only when the node names one, so a missing texture is not refused a second time for its
    // quad.
    if (texture && node->hasAttr(ATTR_QUAD_TO_DRAW) && !checkQuad(texture, node->intAttr(ATTR_QUAD_TO_DRAW)))
        texture = nullptr;
    // Creation from the node happens only after both checks passed. The empty fallback is of the
    // same type T, so an "Animation" node still gives an Animation, and the caller goes on to read
    // its attributes and children.
    return texture ? T::createFromXML(node) : T::create(nullptr);
}

} // namespace

BaseElement* ElementFactory::generateElementsRecursively(XMLNode* node)
{
    if (!node || !node->name)
        return nullptr;
    // Lambdas written inside a member may call the protected checks, which lets imageFromXML use
    // them without being a friend of the class.
    auto checkTexture = [this](int id) { return checkedTexture(id); };
    auto checkQuad = [this](Texture2D* t, int quad) { return quadFits(t, quad); };
    BaseElement* element = nullptr;
    FlashAnimation* animation = nullptr;
    if (is(node, TAG_TEXT))
        element = textFromXML(node);
    else if (is(node, TAG_IMAGE))
        element = imageFromXML<Image>(node, checkTexture, checkQuad);
    else if (is(node, TAG_ANIMATION))
        element = imageFromXML<Animation>(node, checkTexture, checkQuad);
    else if (is(node, TAG_BASE_ELEMENT))
        element = BaseElement::createFromXML(node);
    else if (is(node, TAG_FLASH_ANIMATION))
        element = animation = FlashAnimation::createFromXML(node);
    // Reached for an unknown tag and for a "Text" whose font or string table is not loaded.
    // Returning before the child loop leaves out the whole subtree, and the parent simply adds
    // nothing.
    if (!element)
        return nullptr;

    // Comes after creation, so a shared attribute such as "width" replaces whatever value creation
    // gave that field.
    setBasicParamsforElement(node, element);

    YArray<XMLNode>* children = node->children();
    const int n = children ? children->count() : 0;
    for (int i = 0; i < n; i++) {
        XMLNode* child = children->objectAtIndex(i);
        if (!child)
            continue;
        // Timelines and child elements are mixed in one list of child nodes. The timeline tags are
        // tried first, and whatever is left is treated as an element.
        if (is(child, TAG_TIMELINE) || is(child, TAG_SEQUENCE)) {
            const int id = child->intAttr(ATTR_ID);
            // Refused before the timeline is built, so there is nothing to release on this path.
            if (!timelineIdFits(id))
                continue;
            Timeline* timeline = newTimelineforElement(child, element);
            element->addTimelinewithID(timeline, id);
            // Gives up the reference newTimelineforElement handed over; from here on the element's
            // timeline list is what holds it.
            timeline->release();
        } else if (is(child, TAG_EMPTY_TIMELINES)) {
            if (!child->text)
                continue;
            // A text of "3;5" fills slots 3 and 5, each with a timeline of its own. A refused id
            // drops only its own slot.
            YArray<YString>* ids = child->text->componentsSeparatedByString(SEMICOLON);
            const int m = ids->count();
            for (int j = 0; j < m; j++) {
                const int id = piece(ids, j)->intValue();
                if (!timelineIdFits(id))
                    continue;
                // Playing it hides the element.
                Timeline* timeline = Timeline::createWithMaxKeyFramesOnTrack(1);
                // The first value, 0, is the visibility to set. No release follows for this
                // timeline, as it was made by a create call and not by alloc.
                timeline->addKeyFrame(makeExtendedAction(element, ACTION_SET_VISIBLE, 0, 0, 0, 0, 0));
                element->addTimelinewithID(timeline, id);
            }
        } else if (BaseElement* built = generateElementsRecursively(child)) {
            element->addChild(built);
        }
    }

    // As in the binary path, this waits until the loop above has filled slot 0.
    if (animation)
        animation->setToInitialStateOfTimeline(0);
    return element;
}

void ElementFactory::setBasicParamsforElement(XMLNode* node, BaseElement* element)
{
    // Walks the attributes the node has and not the table, so fields the node does not mention
    // keep their values and attributes the table does not know are passed over.
    YDictionary* attributes = node->attributes();
    YArray<YObject>* keys = attributes ? attributes->allKeys() : nullptr;
    const int n = keys ? keys->count() : 0;
    for (int i = 0; i < n; i++) {
        YString* key = dynamic_cast<YString*>(keys->objectAtIndex(i));
        YString* value = key ? attributes->stringForKey(key) : nullptr;
        if (!value)
            continue;
        for (const CommonAttribute& attribute : COMMON_ATTRIBUTES) {
            if (key->isEqualToString(attribute.name)) {
                attribute.apply(element, value);
                // Leaves only the table search; the outer loop goes on with the next attribute.
                break;
            }
        }
    }
}

Timeline* ElementFactory::newTimelineforElement(XMLNode* node, BaseElement* element)
{
    const int maxKeyFrames = node->hasAttr(ATTR_MAX_KEY_FRAMES) ? node->intAttr(ATTR_MAX_KEY_FRAMES) : 20;
    // Made with alloc and init, so the reference the caller must release starts here and goes
    // along with every return below.
    Timeline* timeline = Timeline::alloc()->initWithMaxKeyFramesOnTrack(maxKeyFrames);
    // Kept as a plain number beside the timeline's own setting, because the sequence code below
    // compares it with the ping-pong and replay modes.
    int loop = 0;
    if (node->hasAttr(ATTR_LOOP)) {
        loop = node->intAttr(ATTR_LOOP);
        timeline->setTimelineLoopType(static_cast<TimeLineLoopType>(loop));
    }

    if (is(node, TAG_TIMELINE)) {
        // Tracks are added in table order, whatever their order in the XML. The search does not go
        // below the node's direct children, and one node per tag is used.
        for (const TrackTag& track : TRACK_TAGS) {
            if (XMLNode* child = node->findChildWithTagNameRecursively(track.tag, false))
                createKeyFrameforTimelineofTypeElement(child, timeline, track.type, element);
        }
        // Everything below is for "Sequence", the only other tag that generateElementsRecursively
        // sends here.
        return timeline;
    }

    // A "Sequence": a flip-book of atlas quads, "quad", "quad@seconds" or "quad@p" (pause).
    if (!node->text)
        return timeline;
    const float delay = node->floatAttr(ATTR_DELAY);
    YArray<YString>* frames = node->text->componentsSeparatedByString(COMMA);
    YArray<Action>* lastList = nullptr; // kept until the replay frame is added
    float lastTime = 0;
    const int n = frames->count();
    for (int i = 0; i < n; i++) {
        YString* frame = piece(frames, i);
        // Empty pieces make no frame, so "4,,5" gives two frames and not three.
        if (frame->length() == 0)
            continue;
        float t = delay;
        // The action track is missing only until the first key frame has been added, so this gives
        // time 0 to the first frame of a ping-pong sequence alone. A time written after "@" still
        // replaces it.
        if (loop == LOOP_PING_PONG && !timeline->getTrack(TRACK_ACTION))
            t = 0;
        YArray<Action>* list = YArray<Action>::alloc()->initWithCapacityandOverReallocValue(10, 10);
        if (frame->rangeOfString(AT).length > 0) {
            YString* mark = piece(frame->componentsSeparatedByString(AT), 1);
            // Goes into the list ahead of the quad change, and both belong to the same key frame.
            if (mark->isEqualToString(PAUSE_MARK))
                list->addObject(createAction(element, ACTION_PAUSE_TIMELINE, 0, 0, 0, 0));
            else
                t = mark->floatValue();
        }
        list->addObject(createAction(element, ACTION_SET_DRAWQUAD, static_cast<float>(frame->intValue()), 0, 0, 0));
        KeyFrame kf = blankKeyFrame(t, TRACK_ACTION, TRANSITION_LINEAR);
        kf.value.actions = list;
        timeline->addKeyFrame(kf);
        // Only the newest list keeps the reference made by alloc here. The one before it is let go
        // as soon as its successor has been added.
        if (lastList)
            lastList->release();
        lastList = list;
        lastTime = t;
    }
    // Replays hold the last picture one more step before starting again.
    if (lastList && loop == LOOP_REPLAY) {
        // With a delay of 0.1, "4,5" gives quad 4 at 0.1, quad 5 at 0.1 and quad 5 again at 0.1.
        // Both last key frames are given the same list object, so a change to it would concern
        // both.
        KeyFrame kf = blankKeyFrame(lastTime, TRACK_ACTION, TRANSITION_LINEAR);
        kf.value.actions = lastList;
        timeline->addKeyFrame(kf);
    }
    // Needed in every loop mode, since the loop never releases the list of the last frame. It must
    // stay below the replay step, which still uses that list.
    if (lastList)
        lastList->release();
    return timeline;
}

void ElementFactory::createKeyFrameforTimelineofTypeElement(XMLNode* track, Timeline* timeline, TrackType type,
                                                            BaseElement* element)
{
    // Position text such as "10,20@0+30,40(2)@0.5" splits into two key frames: 10,20 at time 0 and
    // 30,40 half a second later with transition 2.
    YArray<YString>* frames = track->text ? track->text->componentsSeparatedByString(PLUS) : nullptr;
    const int n = frames ? frames->count() : 0;
    // Declared outside the loop on purpose of use: a transition stays in force until another
    // bracket changes it. In "0,0(1)@0+5,5@1" the second frame has no bracket and is also given
    // transition 1.
    uint8_t transition = TRANSITION_LINEAR;
    ActionGroup group;
    for (int i = 0; i < n; i++) {
        YString* frame = piece(frames, i);
        if (frame->length() == 0)
            continue;
        // values[(transition)]@time
        YArray<YString>* parts = frame->componentsSeparatedByString(AT);
        // The part before "@" holds the values and the part after it the time; a frame without "@"
        // gets time 0.
        YString* body = piece(parts, 0);
        const float time = number(parts, 1);
        const YRange open = body->rangeOfString(OPEN_BRACKET);
        if (open.length > 0) {
            const int from = open.location + 1;
            // For "10,20(3)" the bracket is at 5, so from is 6 and the length is 8 - 6 - 1 = 1,
            // which picks out "3". The last character is taken to be the closing bracket. With
            // "()" the length is 0 and the transition becomes 0.
            const int length = body->length() - from - 1; // up to the closing bracket
            transition = static_cast<uint8_t>(
                length > 0 ? body->substringWithRange(YRange{from, length})->intValue()
                           : 0);
            // Has to come after the transition is read, because from and length are positions in
            // the uncut text. "10,20(3)" is left as "10,20" for the split into values.
            body = body->substringToIndex(open.location);
        }
        YArray<YString>* values = body->componentsSeparatedByString(COMMA);
        switch (type) {
        case TRACK_POSITION:
            timeline->addKeyFrame(makePositionKeyFrame(time, transition, Vector{number(values, 0), number(values, 1)}));
            break;
        case TRACK_SCALE:
            timeline->addKeyFrame(makeScaleKeyFrame(time, transition, Vector{number(values, 0), number(values, 1)}));
            break;
        case TRACK_ROTATION:
            timeline->addKeyFrame(makeRotationKeyFrame(time, transition, number(values, 0)));
            break;
        case TRACK_COLOR:
            timeline->addKeyFrame(makeColorKeyFrame(
                time, transition, RGBAColor{number(values, 0), number(values, 1), number(values, 2), number(values, 3)}));
            break;
        case TRACK_SKEW:
            timeline->addKeyFrame(makeSkewKeyFrame(time, transition, Vector{number(values, 0), number(values, 1)}));
            break;
        case TRACK_ACTION: {
            // name, target, parameter, sub-parameter; any target but "self" is linked by name once
            // the tree is built.
            YString* target = piece(values, 1);
            // "self" is known at once and needs no link. Any other text, even the name of this
            // same element, takes the way through the links.
            const bool self = target->isEqualToString(SELF);
            // A target given by name starts as null and is filled in by generateElement after the
            // whole tree has been built.
            Action* action =
                createAction(self ? element : nullptr, piece(values, 0), number(values, 2), number(values, 3), 0, 0);
            if (!self) {
                // The link refers to the action and not to its key frame, so it does not matter
                // which group the action ends up in.
                PostLinkData* link = PostLinkData::alloc()->initWithActionandName(action, target);
                postLinks->addObject(link);
                // The list holds the link from here on, until the next XML build empties it.
                link->release();
            }
            group.add(timeline, time, action);
            break;
        }
        default:
            break;
        }
    }
    // Must come before the lookup below: an action track with a single group may get its first key
    // frame only through this call.
    group.flush(timeline);

    if (track->hasAttr(ATTR_RELATIVE)) {
        // Stays null when the track's text produced no key frame, in which case there is nothing
        // to mark as relative.
        if (Track* built = timeline->getTrack(type))
            built->relative = track->intAttr(ATTR_RELATIVE) != 0;
    }
}
