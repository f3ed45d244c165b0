/*
 * Builds a scrolling list of promoted games and answers taps on its entries. Banner records become
 * buttons in a vertical box, each with a normal and a pressed look made of a frame, a name, a
 * picture, rising bubbles and a bottle. The box sits in a scroll container that knows the
 * surrounding pages. Button ids tie everything together: they key the retained links and form the
 * id list that a tap is checked against before it is logged. Bubble timelines report back here
 * when they finish, which keeps them moving. Built from bare ids, the element only stores them.
 */
#include "screens/MoreGamesElement.h"

#include <sys/stat.h>

#include <cstdlib>

#include "framework/ResourceLookup.h"
#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/native/ApplicationFunctionality.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/Image.h"
#include "graphics/text/Text.h"
#include "graphics/timeline/KeyFrame.h"
#include "graphics/timeline/Timeline.h"
#include "graphics/texture/FileTexture2D.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/VBox.h"
#include "graphics/widgets/VerticallyTiledImage.h"
#include "progress/EventLogger.h"
#include "resources/Catalogue.h"
#include "screens/MainRootController.h"
#include "screens/MoreGamesScrollableContainer.h"

namespace {

constexpr int ART = 12;           // the list's atlas
constexpr int TITLE_FEED = 134;   // the in-house list's title
constexpr int TITLE_PROVIDER = 135;
constexpr float SPACER = 5;

YString* utf8(const std::string& text)
{
    return YString::createWithUtf8(text.data(), static_cast<int>(text.size()));
}

// The lookup every image is made through, so the layout measures the art it draws.
Texture2D* artTexture()
{
    // Null when there is no resource manager or the resource is not a texture; the quad helpers
    // below accept that.
    return ::resourceMgr ? dynamic_cast<Texture2D*>(::resourceMgr->getResource(ART)) : nullptr;
}

// A missing quad measures nothing, so the layout still holds without the art.
Rectangle quadRect(Texture2D* t, int q)
{
    if (!t || !t->quadRects || q < 0 || q >= t->quadsCount)
        return Rectangle{0, 0, 0, 0};
    return t->quadRects[q];
}

Vector quadOffset(Texture2D* t, int q)
{
    if (!t || !t->quadOffsets || q < 0 || q >= t->quadsCount)
        return Vector{0, 0};
    return t->quadOffsets[q];
}

// The atlas number goes in the upper 16 bits and the quad in the lower ones: quad 11 of atlas 12
// gives 786432 + 11 = 786443.
Image* artQuad(int q)
{
    return Image::createWithQuad((ART << 16) | q);
}

BaseElement* spacer(float w)
{
    BaseElement* e = BaseElement::create();
    e->setSize(Vector{w, SPACER});
    return e;
}

bool startsWith(const std::string& s, const char* prefix)
{
    // A string shorter than the prefix compares as different, so "lk" does not match "lk:" and
    // needs no length check.
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

// Nothing is composed on this path: there are no children, and idList stays null, which the tap
// handler allows for.
MoreGamesElement* MoreGamesElement::initWithParams(View*, const std::vector<int>& ids, ScrollableContainer*,
                                                   int listType)
{
    init();
    bannerIds = ids;
    type = listType;
    return this;
}

MoreGamesElement* MoreGamesElement::initWithBanners(View*, const std::vector<MoreGamesBanner>& source,
                                                   BaseElement* pages, bool feed)
{
    init();
    // These fields must be set before composeBanner(), which reads the pages, the source kind and
    // the banners while it builds.
    pagesContainer = pages;
    fromFeed = feed;
    type = feed ? LIST_FEED : LIST_PROVIDER;
    YString* ownName = ascii("MoreGamesBanner");
    setName(ownName);
    banners = source;
    composeBanner();
    return this;
}

void MoreGamesElement::dealloc()
{
    // The map holds plain pointers that were retained one by one, so each is released by hand
    // before the map is emptied.
    for (auto& link : links)
        link.second->release();
    links.clear();
    releaseAndClear(idList);
    BaseElement::dealloc();
}

std::string MoreGamesElement::getBannerIdsString() const
{
    std::string out;
    for (int id : bannerIds) {
        // The comma goes before each id but the first, so {3, 7} becomes "3" and then "3,7", with
        // no trailing comma.
        if (!out.empty())
            out += ",";
        out += std::to_string(id);
    }
    return out;
}

void MoreGamesElement::composeBanner()
{
    const Vector screen = ScreenSizeMgr::SCREEN;
    const float w = screen.x * 0.97f;
    box = VBox::allocAndAutorelease();
    box->initWithOffsetAlignWidth(8, HCENTER, w);
    // The box is filled before the viewport is made because its final height decides further down
    // whether the edge shadows are needed.
    fillBoxWithBanners(box);

    const float viewHeight = screen.y * 0.6f;
    scroll = MoreGamesScrollableContainer::allocAndAutorelease();
    // The surrounding pages are passed on so that sideways drags can reach them.
    scroll->outer = pagesContainer;
    scroll->initWithWidthHeightContainer(w, viewHeight, box);
    scroll->setName(ascii("scrollableContainer"));
    scroll->anchor = HCENTER | TOP;
    scroll->parentAnchor = HCENTER | TOP;
    scroll->bounceY = true;
    scroll->childrenPriorityOnDown = true;
    scroll->childrenPriorityOnMove = true;
    scroll->childrenPriorityOnUp = true;
    // The limits differ by axis: 10 up or down, but a whole screen width sideways, since sideways
    // drags belong to the pages.
    scroll->cancelThreshold = Vector{screen.x, 10};
    scroll->cancelChildrenOnDrag = true;
    scroll->flingThreshold = Vector{5, 5};
    scroll->inertiaWindow = 0.3f;
    scroll->resetScrollOnShow = false;
    addChild(scroll);

    anchor = CENTER;
    parentAnchor = CENTER;
    // On a 320 by 480 screen w is 310.4 and the viewport 288 high; the element itself is a little
    // narrower than its content, about 307.3.
    y = -10;
    width = w * 0.99f;
    height = viewHeight;

    if (box->height > viewHeight) {
        // Shadows at both ends say there is more to scroll to.
        struct Edge {
            int quad;
            int anchors;
            float y;
            float scaleY;
        };
        // Two quads serve both ends: a negative scaleY mirrors them, so each one appears upright
        // at one end and flipped at the other.
        const Edge edges[] = {
            {QUAD_EDGE_A, HCENTER | TOP, -2, -1},
            {QUAD_EDGE_B, HCENTER | TOP, -2, 1},
            {QUAD_EDGE_A, HCENTER | BOTTOM, viewHeight / 2, 1},
            {QUAD_EDGE_B, HCENTER | BOTTOM, viewHeight / 2, -1},
        };
        for (const Edge& e : edges) {
            Image* edge = artQuad(e.quad);
            edge->anchor = e.anchors;
            edge->parentAnchor = e.anchors;
            edge->y = e.y;
            edge->scaleY = e.scaleY;
            addChild(edge);
        }
    }

    ResourceLookup* resources = ::resourceMgr;
    YString* titleText =
        resources ? resources->getString((RES_ID_STRINGS << 16) | (fromFeed ? TITLE_FEED : TITLE_PROVIDER)) : nullptr;
    Text* title = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, titleText, HCENTER, -1);
    title->setName(ascii("title"));
    // The title's bottom edge is tied to the list's top edge, so it stands above the viewport and
    // does not scroll with the entries.
    title->anchor = HCENTER | BOTTOM;
    title->parentAnchor = HCENTER | TOP;
    title->setScale(0.8f);
    addChild(title);
}

void MoreGamesElement::fillBoxWithBanners(VBox* target)
{
    std::string ids;
    target->addChild(spacer(target->width));
    // Counts what the source offers, including entries skipped below; bannerIds holds only the
    // shown ones.
    bannerCount = static_cast<int>(banners.size());
    bannerIds.clear();
    for (int i = 0; i < bannerCount; i++) {
        const MoreGamesBanner& banner = banners[i];
        // A provider banner with id 7 gets button id 263, so it cannot be mistaken for feed banner
        // 7. The same shifted id goes into the list, the link map and the button.
        const int buttonId = banner.id + (fromFeed ? 0 : PROVIDER_ID_OFFSET);
        BaseElement* button = createBannerElement(banner, i, buttonId);
        // A banner without a usable picture leaves no trace in the list, the ids or the links.
        if (!button)
            continue;
        // Only entries that are shown are counted as shown.
        ids += "," + std::to_string(buttonId);
        bannerIds.push_back(buttonId);
        target->addChild(button);
        YString* link = utf8(banner.link);
        // The new string is retained before an older one under the same id is released. With
        // duplicate ids the last link wins, and both buttons open it.
        link->retain();
        auto old = links.find(buttonId);
        if (old != links.end())
            old->second->release();
        links[buttonId] = link;
    }
    releaseAndClear(idList);
    // The loop leaves a leading comma, so ",3,7" is cut to "3,7". The empty case is kept apart
    // because substr(1) on an empty string throws.
    idList = utf8(ids.empty() ? ids : ids.substr(1));
    idList->retain();
    target->addChild(spacer(target->width));
}

Image* MoreGamesElement::bannerImage(const MoreGamesBanner& banner)
{
    struct stat info;
    // Only an existing regular file goes on to the decoder; a directory or a missing path counts
    // as no picture.
    if (banner.image.empty() || stat(banner.image.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    FileTexture2D* texture = FileTexture2D::alloc();
    // A file that does not decode leaves an empty texture, which has said why.
    if (!texture->initWithPath(utf8(banner.image), true, nullptr, PIXEL_FORMAT_RGBA8888) || texture->width <= 0 ||
        texture->height <= 0) {
        texture->release();
        return nullptr;
    }
    Image* image = Image::create(texture);
    // Our own reference is dropped here, leaving the image to keep the texture; the failure branch
    // above drops it as well.
    texture->release();
    return image;
}

BaseElement* MoreGamesElement::createBannerElement(const MoreGamesBanner& banner, int index, int buttonId)
{
    Image* image = bannerImage(banner);
    if (!image)
        return nullptr;
    // The style follows the position in the source, so a skipped banner does not shift the others.
    // Index 4 gives 4 + 4 % 3 = 5.
    const int bottleQuad = bottleQuadFor(index);
    YString* text = utf8(banner.text);
    BaseElement* up = getVisualItemForBannerBottleQuad(text, image, bottleQuad);
    // The pressed look needs its own image, because building the normal look has already put the
    // first one into a picture element and set its scale.
    Image* copy = dynamic_cast<Image*>(image->clone());
    BaseElement* down = copy ? getVisualItemForBannerBottleQuad(text, copy, bottleQuad) : nullptr;
    if (!up || !down)
        return nullptr;
    down->setScale(1.1f);
    Button* button = Button::create(up, down, buttonId);
    // Taps come back to onButtonPressed() with the button id given above.
    button->delegate = this;
    return button;
}

BaseElement* MoreGamesElement::getVisualItemForBannerBottleQuad(YString* text, Image* image, int bottleQuad)
{
    if (!image)
        return nullptr;
    Texture2D* art = artTexture();
    const Rectangle top = quadRect(art, QUAD_FRAME_TOP);
    const Rectangle bottom = quadRect(art, QUAD_FRAME_BOTTOM);
    const Rectangle textArea = quadRect(art, QUAD_TEXT_AREA);
    const Rectangle pictureArea = quadRect(art, QUAD_PICTURE_AREA);
    // Quad offsets share one layout in the atlas, so subtracting the frame top's offset turns them
    // into positions inside the frame.
    const Vector topAt = quadOffset(art, QUAD_FRAME_TOP);

    VerticallyTiledImage* frame = VerticallyTiledImage::createWithResID(ART, false);
    frame->setTileVerticallyTopCenterBottom(QUAD_FRAME_TOP, QUAD_FRAME_CENTRE, QUAD_FRAME_BOTTOM);
    // From the top piece's upper edge to the bottom piece's lower edge: offsets 100 and 300 with a
    // bottom piece 50 high make a frame of 250.
    frame->height = quadOffset(art, QUAD_FRAME_BOTTOM).y - topAt.y + bottom.h;
    if (frame->width < top.w)
        frame->width = top.w;
    Image* ornament = artQuad(QUAD_ORNAMENT);
    ornament->anchor = CENTER;
    ornament->parentAnchor = CENTER;
    frame->addChild(ornament);

    const float textScale = 0.6f;
    // The wrap width is divided by the scale because the label is shrunk afterwards: an area 300
    // wide wraps at 500, which shows as 300 at 0.6.
    Text* label = Text::createWithFontStringAlignandWidth(RES_ID_BIG_FONT, text, LEFT, textArea.w / textScale);
    label->anchor = LEFT | VCENTER;
    label->parentAnchor = LEFT | VCENTER;
    label->setScale(textScale);
    label->x = quadOffset(art, QUAD_TEXT_AREA).x - topAt.x;
    frame->addChild(label);
    // A long name makes the frame taller rather than spill out of it.
    const float textHeight = label->height * textScale;
    if (textHeight > textArea.h)
        frame->height += textHeight - textArea.h;

    BaseElement* picture = BaseElement::create();
    picture->setSize(Vector{pictureArea.w, pictureArea.h});
    picture->anchor = LEFT | VCENTER;
    picture->parentAnchor = LEFT | VCENTER;
    picture->x = quadOffset(art, QUAD_PICTURE_AREA).x - topAt.x;
    // Width and height are fitted separately, so the picture fills its area exactly even if its
    // proportions change. The check keeps an empty image from causing a division by zero.
    if (image->width > 0 && image->height > 0) {
        image->scaleX = pictureArea.w / image->width;
        image->scaleY = pictureArea.h / image->height;
    }
    image->anchor = CENTER;
    image->parentAnchor = CENTER;
    picture->addChild(image);
    frame->addChild(picture);
    // Must come after the picture has its size and position, since the bubble paths are worked out
    // from them. The bottle is added after the bubbles.
    addBubbles(picture);

    Image* bottle = artQuad(bottleQuad);
    bottle->scaleX = 1.1f;
    bottle->scaleY = 1.01f;
    bottle->anchor = CENTER;
    bottle->parentAnchor = CENTER;
    const Rectangle centre = quadRect(art, QUAD_BOTTLE_CENTRE);
    const Rectangle own = quadRect(art, bottleQuad);
    const Vector centreAt = quadOffset(art, QUAD_BOTTLE_CENTRE);
    const Vector ownAt = quadOffset(art, bottleQuad);
    // Moves the bottle so that its centre meets that of the reference quad, whatever the style's
    // own size. A reference at 40 and 20 wide has its centre at 50; a bottle at 42 and 10 wide has
    // 47, so x becomes 3.
    bottle->x = (centreAt.x + centre.w / 2) - (ownAt.x + own.w / 2);
    bottle->y = (centreAt.y + centre.h / 2) - (ownAt.y + own.h / 2);
    picture->addChild(bottle);
    return frame;
}

void MoreGamesElement::addBubbles(BaseElement* picture)
{
    const float px = picture->x;
    const float py = picture->y;
    const float w = picture->width;
    const float h = picture->height;
    // Each bubble is three nested elements, so the movements add up without sharing a timeline:
    // the outer one sways, the middle one rises and grows, and the image inside fades.
    for (int b = 0; b < BUBBLES; b++) {
        BaseElement* wobble = BaseElement::create();
        wobble->anchor = HCENTER | BOTTOM;
        wobble->parentAnchor = HCENTER | BOTTOM;
        BaseElement* path = BaseElement::create();
        path->anchor = HCENTER | BOTTOM;
        path->parentAnchor = HCENTER | BOTTOM;
        Image* bubble = artQuad(QUAD_BUBBLE);
        bubble->setScale(0.45f);
        bubble->anchor = CENTER;
        bubble->parentAnchor = CENTER;
        for (int v = 0; v < RISE_VARIANTS; v++) {
            // r(71) gives 0 to 70, so one rise lasts between 0.39 and 1.3.
            const float t = (r(71) + 30) * 1.3f / 100;
            // The random parts spread the start over the middle 40 percent of the width, from 30
            // to 70 percent, and 5 to 25 percent of the height upwards. The end lies 50 to 75
            // percent up, so a path always leads upwards.
            const float startX = px - w / 2 - 10 + w * (r(41) + 30) / 100;
            const float startY = py - h * (r(21) + 5) / 100;
            const float endY = py - h + h * (r(26) + 25) / 100;
            Timeline* rise = Timeline::createWithMaxKeyFramesOnTrack(2);
            rise->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{startX, startY}));
            rise->addKeyFrame(makePositionKeyFrame(t, TRANSITION_LINEAR, Vector{startX, endY}));
            rise->addKeyFrame(makeScaleKeyFrame(0, TRANSITION_LINEAR, Vector{0.7f, 0.7f}));
            rise->addKeyFrame(makeScaleKeyFrame(t, TRANSITION_LINEAR, Vector{1.4f, 1.4f}));
            // Only the rise reports its end. The fade has no delegate, so a finished bubble
            // triggers one restart and not two.
            rise->delegate = this;
            path->addTimeline(rise);

            // Key times count from the key before: 0.2, 0.6 and 0.2 of t add up to t, so the
            // bubble is invisible again just as its rise ends. Rise and fade of one variant must
            // therefore keep the same index.
            Timeline* fade = Timeline::createWithMaxKeyFramesOnTrack(4);
            fade->addKeyFrame(makeColorKeyFrame(0, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
            fade->addKeyFrame(makeColorKeyFrame(0.2f * t, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
            fade->addKeyFrame(makeColorKeyFrame(0.6f * t, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 1}));
            fade->addKeyFrame(makeColorKeyFrame(0.2f * t, TRANSITION_LINEAR, RGBAColor{1, 1, 1, 0}));
            bubble->addTimeline(fade);
        }
        // A sideways sway, for as long as the list lives.
        const float swing = w * 0.15f * (r(41) + 30) / 100;
        const float quarter = (r(41) + 60) * 0.8f / 100;
        Timeline* sway = Timeline::createWithMaxKeyFramesOnTrack(5);
        sway->addKeyFrame(makePositionKeyFrame(0, TRANSITION_LINEAR, Vector{0, 0}));
        sway->addKeyFrame(makePositionKeyFrame(quarter, TRANSITION_EASE_OUT, Vector{swing, 0}));
        sway->addKeyFrame(makePositionKeyFrame(quarter, TRANSITION_EASE_IN, Vector{0, 0}));
        sway->addKeyFrame(makePositionKeyFrame(quarter, TRANSITION_EASE_OUT, Vector{-swing, 0}));
        sway->addKeyFrame(makePositionKeyFrame(quarter, TRANSITION_EASE_IN, Vector{0, 0}));
        sway->setTimelineLoopType(LOOP_REPLAY);
        wobble->addTimeline(sway);

        path->addChild(bubble);
        wobble->addChild(path);
        picture->addChild(wobble);
        // Every bubble begins with variant 0; later variants are drawn at random when a rise
        // finishes.
        path->playTimeline(0);
        bubble->playTimeline(0);
        wobble->playTimeline(0);
    }
}

void MoreGamesElement::timelineFinished(Timeline* timeline)
{
    BaseElement* path = timeline ? timeline->element : nullptr;
    if (!path || path->childrenCount() == 0)
        return;
    // One draw serves both elements, because the fade's length fits only the rise with the same
    // index. The old fade is stopped first so that it cannot overlap the new one.
    const int v = r(RISE_VARIANTS);
    path->playTimeline(v);
    if (BaseElement* bubble = path->getChild(0)) {
        bubble->stopAllTimelines();
        bubble->playTimeline(v);
    }
}

void MoreGamesElement::onButtonPressed(int buttonId)
{
    // An id without a stored link is ignored entirely, with neither event nor opening.
    auto found = links.find(buttonId);
    if (found == links.end())
        return;
    const std::string list = idList ? idList->asUtf8() : std::string();
    size_t start = 0;
    // Walks the comma-separated ids. For button 7 in "3,7" it reads "3", moves start to 2, reads
    // "7" and logs. An empty list gives one empty entry, which counts as -1, and the loop ends.
    while (start <= list.size()) {
        const size_t end = list.find(',', start);
        const std::string entry = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        char* rest = nullptr;
        const long value = entry.empty() ? -1 : std::strtol(entry.c_str(), &rest, 10);
        // The whole entry must be a number; anything left over after the digits also makes it -1.
        const int id = (rest && *rest == '\0') ? static_cast<int>(value) : -1;
        if (id == buttonId) {
            // Stays empty for provider banners, as only the feed's names are looked up.
            std::string gameName;
            for (const MoreGamesBanner& banner : banners)
                if (fromFeed && banner.id == id)
                    gameName = banner.text;
            YDictionary* params = YDictionary::dictionary();
            params->setObjectforKey(YNumber::numberWithInt(id), ascii("banner_id"));
            params->setObjectforKey(ascii("moregames"), ascii("ad_type"));
            params->setObjectforKey(YNumber::numberWithBool(false), ascii("forced"));
            params->setObjectforKey(ascii("boxsel"), ascii("location"));
            params->setObjectforKey(utf8(gameName), ascii("game_name"));
            if (EventLogger::shared())
                MainRootController::logEventWithParams(ascii("ADS_AD_PRESSED"), params, 2);
            // Ends the search after the first match, so a tap logs at most one event. The link
            // below is opened whether or not anything was logged.
            break;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    const std::string link = found->second->asUtf8();
    // "lk:app:42" passes "42" to the store, the prefix being 7 characters long. Any other "lk:"
    // link opens nothing, and the rest go out as web addresses.
    if (startsWith(link, "lk:app:")) {
        // openStore takes only a numeric id.
        YNative::ApplicationFunctionality::openStore(utf8(link.substr(7)));
    } else if (!startsWith(link, "lk:")) {
        // Only web addresses reach the desktop's opener.
        YNative::ApplicationFunctionality::openURL(found->second);
    }
}
