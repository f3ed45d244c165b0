#pragma once
// ElementFactory: turns an element description into a ready BaseElement tree with its timelines.
// Two kinds of description: a .pb element file (its bytes in a YData) and an XML element
// description (the root node of a parsed document). The resource manager owns the one factory and
// is its only caller.
//
// Every id and index a description names is checked before use: a timeline id outside
// 0 … MAX_TIMELINE_ID drops that timeline, and an image whose texture is not loaded or whose quad
// the atlas does not have is built empty (it keeps its place, name, timelines and children). The
// first such refusal of a build is said once on stderr.
//
//   ElementFactory.cpp        creation, the shared pieces
//   ElementFactoryBinary.cpp  the .pb path
//   ElementFactoryXML.cpp     the XML path
//   ElementFactoryText.cpp    the XML "Text" tag
//
// One build at a time: the pending links of an XML build are the factory's own state.
#include "framework/YArray.h"
#include "framework/YObject.h"
#include "graphics/factory/ElementBuildLog.h"
#include "graphics/timeline/KeyFrame.h"

class BaseElement;
class Image;
class PostLinkData;
class Texture2D;
class Timeline;
class XMLNode;
class YData;
class YString;

namespace ElementSerialization {
class BaseElement;
class Timeline;
} // namespace ElementSerialization

class ElementFactory : public YObject {
public:
    Y_OBJECT_ALLOC(ElementFactory)

    // Creates postLinks.
    ElementFactory* init() override;
    void dealloc() override;

    // From a .pb element file; the autoreleased root, never null.
    virtual BaseElement* generateElement(YData* data);
    // From an XML element description; the autoreleased root, or null when the root's tag is not
    // an element tag.
    virtual BaseElement* generateElement(XMLNode* root);
    // The attributes every element tag shares.
    virtual void setBasicParamsforElement(XMLNode* node, BaseElement* element);
    // A "Timeline" or "Sequence" node; the caller owns the one reference.
    virtual Timeline* newTimelineforElement(XMLNode* node, BaseElement* element);
    // The "+"-joined key frames of one track node.
    virtual void createKeyFrameforTimelineofTypeElement(XMLNode* track, Timeline* timeline, TrackType type,
                                                        BaseElement* element);
    // Null for a tag that is not an element tag; its subtree is not read.
    virtual BaseElement* generateElementsRecursively(XMLNode* node);

    BaseElement* generateElementsRecursively(const ElementSerialization::BaseElement& node);
    // Null for an entry marked empty.
    Timeline* generateTimelineForElement(const ElementSerialization::Timeline& timeline, BaseElement* element);

    // Links of the XML build under way (or the last one), resolved when its tree is complete.
    YArray<PostLinkData>* postLinks;

protected:
    // Whether the resource manager has something loaded under the id. The manager may index its
    // catalogue with an id, so ids from a description are asked about only through this.
    bool resourceLoaded(int resourceId);
    // The texture loaded under a resource id, or null (with the reason logged) when the id names
    // none.
    Texture2D* checkedTexture(int resourceId);
    // True when the texture's atlas has that quad (logged when not).
    bool quadFits(Texture2D* texture, long long quad);
    // True when `id` is a timeline slot an element may have (logged when not).
    bool timelineIdFits(long long id);
    // The element built for an XML "Text" node; null (logged) when its font or string table is not
    // loaded.
    BaseElement* textFromXML(XMLNode* node);

    ElementBuildLog log;
};
