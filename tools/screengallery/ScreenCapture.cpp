/*
 * Turns a live view into a Shot in two stages. Walk goes down the element tree once, handing each
 * child a Context of matrix, alpha, clip and panel, and records texts, buttons and popups as
 * items. captureView then draws the view whole and once more for each readable item with that item
 * hidden, and takes the item's ink and contrast from the difference of the two frames. Candidates
 * whose boxes meet get a further drawing without both, which shows the pixels they share.
 * Everything rests on the tree standing still between these drawings.
 */
#include "ScreenCapture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "framework/YString.h"
#include "graphics/Drawing.h"
#include "graphics/GLCanvas.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/YGLBatch.h"
#include "graphics/app/View.h"
#include "graphics/element/Image.h"
#include "graphics/element/ImageMultiDrawer.h"
#include "graphics/element/RectangleElement.h"
#include "graphics/element/ScissorElement.h"
#include "graphics/movie/MovieScreen.h"
#include "graphics/text/Text.h"
#include "graphics/widgets/Button.h"
#include "graphics/widgets/ScrollableContainer.h"
#include "graphics/widgets/TapTrace.h"
#include "graphics/widgets/ToggleButton.h"
#include "graphics/widgets/VRLPopup.h"

namespace screenaudit {

namespace {

// Logical units to the frame's pixels, as the screen maps them.
Box toPixels(const Matrix3x3& m, float x, float y, float w, float h)
{
    // All four corners are mapped, since a rotation or a mirroring can make any of them the
    // outermost one; the result is the upright box around them.
    const Vector corners[4] = {matrixTransformPoint(m, Vector{x, y}), matrixTransformPoint(m, Vector{x + w, y}),
                               matrixTransformPoint(m, Vector{x, y + h}),
                               matrixTransformPoint(m, Vector{x + w, y + h})};
    // Inside out at first, so the first corner sets all four edges.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector& c : corners) {
        // The offset is in logical units and so is added before scaling: with an offset of 10 and
        // a ratio of 2, x = 5 lands at pixel 30.
        const float px = (c.x + ScreenSizeMgr::SCREEN_OFFSET.x) * ScreenSizeMgr::ASPECT_RATIO.x;
        const float py = (c.y + ScreenSizeMgr::SCREEN_OFFSET.y) * ScreenSizeMgr::ASPECT_RATIO.y;
        b.x0 = std::min(b.x0, px);
        b.y0 = std::min(b.y0, py);
        b.x1 = std::max(b.x1, px);
        b.y1 = std::max(b.y1, py);
    }
    return b;
}

bool isButton(BaseElement* e)
{
    return dynamic_cast<Button*>(e) || dynamic_cast<ToggleButton*>(e);
}

int buttonId(BaseElement* e)
{
    if (Button* b = dynamic_cast<Button*>(e))
        return b->buttonID;
    if (ToggleButton* t = dynamic_cast<ToggleButton*>(e))
        return t->buttonID;
    return -1;
}

// Where the text's glyphs land, under the element's transform.
Box glyphBox(Text* text, const Matrix3x3& m)
{
    // Stays empty for a text with no quads drawn, which visit takes as nothing to record.
    Box box;
    if (text->drawnQuads < 1 || !text->multiDrawers)
        return box;
    for (int i = 0; i < text->multiDrawers->count(); ++i) {
        ImageMultiDrawer* drawer = text->multiDrawers->objectAtIndex(i);
        if (!drawer)
            continue;
        for (const Quad2D& q : drawer->vertexQuads) {
            // The least and greatest of all four corners, so a mirrored quad still gets a positive
            // size.
            const float x0 = std::min({q.tl.x, q.bl.x, q.tr.x, q.br.x}), x1 = std::max({q.tl.x, q.bl.x, q.tr.x, q.br.x});
            const float y0 = std::min({q.tl.y, q.bl.y, q.tr.y, q.br.y}), y1 = std::max({q.tl.y, q.bl.y, q.tr.y, q.br.y});
            if (x1 <= x0 || y1 <= y0)
                continue;
            // Quads are placed relative to the text's drawX and drawY, so calculateTopLeft must
            // have run on the text; visit does that first.
            box = box.unite(toPixels(m, text->drawX + x0, text->drawY + y0, x1 - x0, y1 - y0));
        }
    }
    return box;
}

// A veil over the whole screen (the pause menu's): what lies under it is not for reading.
bool dimsTheScreen(BaseElement* e, const Box& box, float alpha)
{
    // The box is cut to the screen before it is measured, so what a rectangle has outside does not
    // count. On a 640 wide frame it must cover at least 608 pixels across.
    const Box screen{0, 0, ScreenSizeMgr::PHYSICAL_SCREEN.x, ScreenSizeMgr::PHYSICAL_SCREEN.y};
    return dynamic_cast<RectangleElement*>(e) && alpha >= 0.25f && box.intersect(screen).width() >= 0.95f * screen.width() &&
           box.intersect(screen).height() >= 0.95f * screen.height();
}

// What an element hands down to its children. It is copied at each level, so a change made for one
// subtree never reaches the siblings.
struct Context {
    Matrix3x3 matrix = matrixIdentity();
    float alpha = 1;
    Box clip;
    bool scrolls = false;
    Box panel;
    std::string panelName = "screen";
    // Set below a button: a button nested there becomes no item of its own, and a text there is no
    // candidate for overlaps.
    bool inButton = false;
};

// Fills shot.items, elements and candidates in step, so one index serves all three. The elements
// are plain pointers into the tree and hold only while the tree does.
class Walk {
public:
    Walk(Shot& shot, const Box& screen) : shot_(shot)
    {
        top_.clip = screen;
        top_.panel = screen;
    }

    void run(BaseElement* root) { visit(root, top_); }

    std::vector<BaseElement*> elements; // by item index
    std::vector<bool> candidates;       // drawn over another would be a fault

private:
    // The pictures of a button: everything visible under it but its texts.
    Box pictures(BaseElement* e, const Matrix3x3& parent)
    {
        // An invisible element takes its whole subtree out, as in visit.
        if (!e->visible)
            return Box{};
        calculateTopLeft(e);
        const Matrix3x3 own = e->hasTransform() ? matrixMultiply(parent, e->transformMatrix()) : parent;
        Box box;
        // Only images add to the box; a container's own size would make the button larger than
        // what is seen of it.
        if (dynamic_cast<Image*>(e) && e->width > 0 && e->height > 0)
            box = toPixels(own, e->drawX, e->drawY, e->width, e->height);
        const Matrix3x3 forChildren = e->passTransformationsToChildren ? own : parent;
        for (int i = 0; i < e->childrenCount(); ++i)
            if (BaseElement* child = e->getChild(i))
                box = box.unite(pictures(child, forChildren));
        return box;
    }

    // Numbers parents in the order they are first met: items under A, B and A again get 0, 1 and
    // 0.
    void add(Item item, BaseElement* e, bool candidate)
    {
        auto known = std::find(parents_.begin(), parents_.end(), e->parent);
        // For a new parent `known` is the end, so this is the very index the push below gives it.
        item.parent = int(known - parents_.begin());
        if (known == parents_.end())
            parents_.push_back(e->parent);
        shot_.items.push_back(std::move(item));
        elements.push_back(e);
        candidates.push_back(candidate);
    }

    // Records an element before its children, so the list runs parent first and siblings in child
    // order. The dimming marks depend on that order.
    void visit(BaseElement* e, const Context& outer)
    {
        if (!e || !e->visible)
            return;
        calculateTopLeft(e);
        Context ctx = outer;
        const Matrix3x3 own = e->hasTransform() ? matrixMultiply(outer.matrix, e->transformMatrix()) : outer.matrix;
        // Alphas multiply down the tree where colour is passed on: a half clear veil in a half
        // clear parent comes to 0.25, just enough to count as dimming.
        const float alpha = outer.alpha * e->color.a;
        const Box box = toPixels(own, e->drawX, e->drawY, e->width, e->height);
        ctx.matrix = e->passTransformationsToChildren ? own : outer.matrix;
        ctx.alpha = e->passColorToChildren ? alpha : outer.alpha;

        // Marks only the items recorded so far; those found later, the veil's own children among
        // them, stay readable.
        if (dimsTheScreen(e, box, alpha)) {
            for (Item& item : shot_.items)
                item.behindPopup = true;
        }
        if (VRLPopup* popup = dynamic_cast<VRLPopup*>(e)) {
            // The popup dims everything drawn before it.
            for (Item& item : shot_.items)
                item.behindPopup = true;
            Item item;
            item.kind = Kind::Popup;
            item.label = "popup " + taptrace::popupName(popup);
            item.box = box;
            item.clip = ctx.clip;
            item.scrolls = ctx.scrolls;
            add(item, e, false);
            ctx.panel = box;
            ctx.panelName = item.label;
        } else if (isButton(e) && !outer.inButton && alpha > 0) {
            Item item;
            item.kind = Kind::Button;
            item.button = buttonId(e);
            item.label = "button " + std::to_string(item.button);
            // Takes the outer matrix because pictures applies the button's own transform itself;
            // `own` would apply it twice.
            item.box = pictures(e, outer.matrix);
            // A button without images falls back on its laid-out box.
            if (item.box.empty())
                item.box = box;
            item.clip = ctx.clip;
            item.scrolls = ctx.scrolls;
            add(item, e, true);
            ctx.panel = item.box;
            ctx.panelName = item.label;
            ctx.inButton = true;
        } else if (Text* text = dynamic_cast<Text*>(e)) {
            const std::string s = text->getString() ? text->getString()->asUtf8() : std::string();
            const Box glyphs = glyphBox(text, own);
            // Leaves out texts that are nearly clear, have no glyphs drawn, or hold only spaces
            // and newlines.
            if (alpha > 0.01f && !glyphs.empty() && s.find_first_not_of(" \n") != std::string::npos) {
                Item item;
                item.kind = Kind::Text;
                item.label = s;
                std::replace(item.label.begin(), item.label.end(), '\n', ' ');
                item.box = glyphs;
                item.panel = ctx.panel;
                item.panelName = ctx.panelName;
                item.clip = ctx.clip;
                item.scrolls = ctx.scrolls;
                // A text inside a button lies on the button's pictures on purpose, so it is not
                // compared with other items.
                add(item, e, !outer.inButton);
            }
        }
        // Comes after the item is added, so only the children are cut by this window. Nested
        // windows leave just their common part.
        if (dynamic_cast<ScrollableContainer*>(e) || dynamic_cast<ScissorElement*>(e)) {
            ctx.clip = ctx.clip.intersect(box);
            ctx.scrolls = true;
        }
        for (int i = 0; i < e->childrenCount(); ++i)
            visit(e->getChild(i), ctx);
    }

    Shot& shot_;
    Context top_;
    std::vector<BaseElement*> parents_;
};

// Draws the view with the given elements hidden and returns the pixels. An element may be listed
// once only, since a second entry would save it as already hidden.
std::vector<uint8_t> drawn(View* view, GLCanvas* canvas, const std::vector<BaseElement*>& hidden)
{
    std::vector<bool> was;
    for (BaseElement* e : hidden) {
        was.push_back(e->visible);
        e->visible = false;
    }
    flushQuadBatch();
    // The same opaque black under every drawing, so two frames differ only by what was hidden.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    {
        // The block ends the batch scope before the films are drawn and the frame is read.
        QuadBatchScope batch;
        view->draw();
    }
    // Films playing in a frame of the screen are drawn over it, as each finished frame is.
    if (MovieScreen* films = dynamic_cast<MovieScreen*>(MovieHost::shared()))
        films->draw();
    // Without a canvas the pixels are empty, and so are the masks made from them.
    std::vector<uint8_t> pixels = canvas ? canvas->readFrame() : std::vector<uint8_t>();
    for (size_t i = 0; i < hidden.size(); ++i)
        hidden[i]->visible = was[i];
    return pixels;
}

// Pixels where two frames differ beyond the faint edges of what one of them lacks.
std::vector<bool> changes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<bool> mask(a.size() / 4, false);
    // Frames of unequal size cannot be compared pixel by pixel and count as unchanged.
    if (a.size() != b.size())
        return mask;
    for (size_t p = 0; p < mask.size(); ++p) {
        const size_t i = p * 4;
        // The channel that moves most decides and alpha is ignored: a green going from 100 to 112
        // counts, to 111 does not.
        mask[p] = std::max({std::abs(a[i] - b[i]), std::abs(a[i + 1] - b[i + 1]), std::abs(a[i + 2] - b[i + 2])}) >= INK_STEP;
    }
    return mask;
}

long count(const std::vector<bool>& mask)
{
    return long(std::count(mask.begin(), mask.end(), true));
}

} // namespace

// Costs a drawing per measured item and one per meeting pair: three items that all meet take 1 + 3
// + 3 drawings and a last one to restore the canvas. Without a view the Shot has only its name and
// size.
Shot captureView(View* view, GLCanvas* canvas, const std::string& name)
{
    Shot shot;
    shot.name = name;
    shot.width = int(ScreenSizeMgr::PHYSICAL_SCREEN.x);
    shot.height = int(ScreenSizeMgr::PHYSICAL_SCREEN.y);
    if (!view)
        return shot;
    const Box screen{0, 0, float(shot.width), float(shot.height)};
    Walk walk(shot, screen);
    walk.run(view);

    shot.rgba = drawn(view, canvas, {});
    // Slots of popups and dimmed items stay empty; the pair loop below skips the same items and
    // never reads them.
    std::vector<std::vector<uint8_t>> without(shot.items.size());
    for (size_t i = 0; i < shot.items.size(); ++i) {
        Item& item = shot.items[i];
        if (item.kind == Kind::Popup || item.behindPopup)
            continue;
        without[i] = drawn(view, canvas, {walk.elements[i]});
        if (item.kind == Kind::Text) {
            // Only the part inside the clip is measured, so lines scrolled out of a list's window
            // do not count.
            const TextInk ink = textInk(shot.rgba, without[i], shot.width, shot.height, item.box.intersect(item.clip));
            item.contrast = ink.contrast;
            item.inkPixels = ink.pixels;
            // The glyphs' cells hold room above and below the letters: what is measured is the ink.
            if (ink.pixels > 0)
                item.box = ink.box;
        } else
            item.inkPixels = count(changes(shot.rgba, without[i]));
    }
    // Pairs whose boxes meet: each drawn alone over what lies behind both, where do they both paint?
    for (size_t i = 0; i < shot.items.size(); ++i) {
        // Needs the loop above finished: it reads every candidate's `without` frame, and text
        // boxes already narrowed to their ink. Starting at i + 1 takes each pair once.
        for (size_t j = i + 1; j < shot.items.size(); ++j) {
            const Item &a = shot.items[i], &b = shot.items[j];
            if (!walk.candidates[i] || !walk.candidates[j] || a.behindPopup || b.behindPopup ||
                a.box.intersect(b.box).empty())
                continue;
            const std::vector<uint8_t> neither = drawn(view, canvas, {walk.elements[i], walk.elements[j]});
            // The frame without j still shows i, so its difference from `neither` is what i
            // paints; the next line gives j's pixels the same way.
            const std::vector<bool> first = changes(without[j], neither);
            const std::vector<bool> second = changes(without[i], neither);
            long both = 0;
            for (size_t p = 0; p < first.size(); ++p)
                both += first[p] && second[p];
            if (both > 0)
                shot.overlaps.push_back(Overlap{int(i), int(j), both});
        }
    }
    // The canvas holds the frame as shown again.
    drawn(view, canvas, {});
    return shot;
}

} // namespace screenaudit
