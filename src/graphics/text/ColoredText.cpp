/*
 * Colours glyph quads from marks inside a string. formatText strips the marks and stores them as
 * colorChanges, counted in glyphs of the plain text. updateDrawerValues then has collectDrawerRuns
 * turn these into runs of quad indices for each drawer, and colourQuads paint them. The two counts
 * differ because a text may use several charmaps, each with its own drawer. formatText has to run
 * before updateDrawerValues, which reads the stripped string and the changes.
 */
#include "graphics/text/ColoredText.h"

#include <algorithm>
#include <vector>

#include "framework/YString.h"
#include "graphics/element/ImageMultiDrawerWithColors.h"
#include "graphics/text/FontGeneric.h"

namespace {

const int MARK_LENGTH = 9; // [#RRGGBB]

bool isMarkAt(const std::u32string& s, size_t i)
{
    // The closing bracket sits at i + 8, so that index must exist. The six characters between are
    // not checked.
    return i + 8 < s.size() && s[i] == U'[' && s[i + 1] == U'#' && s[i + 8] == U']';
}

// Whatever the six characters are, each pair is read as a hexadecimal number.
RGBAColor markColor(const std::u32string& s, size_t i)
{
    float rgb[3];
    for (int k = 0; k < 3; k++) {
        // Pair k starts at i + 2 + 2k: [#FF8000] gives 255, 128 and 0, so about (1, 0.502, 0).
        YString* pair = YString::alloc()->initWithUtf32(s.data() + i + 2 + 2 * k, 2);
        rgb[k] = static_cast<float>(pair->getValueFromHex() / 255.0);
        pair->release();
    }
    return RGBAColor{rgb[0], rgb[1], rgb[2], 1};
}

bool sameColor(const RGBAColor& a, const RGBAColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

Text* ColoredText::initWithFont(FontGeneric* f)
{
    Text::initWithFont(f);
    colorChanges = YArray<ColorChange>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    drawerColors = YArray<YArray<ColorChange>>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    return this;
}

void ColoredText::dealloc()
{
    releaseAndClear(markedString);
    releaseAndClear(colorChanges);
    releaseAndClear(drawerColors);
    Text::dealloc();
}

BaseElement* ColoredText::clone()
{
    ColoredText* copy = ColoredText::allocAndAutorelease();
    copy->initWithFont(font);
    cloneIvarsFor(copy);
    return copy;
}

void ColoredText::cloneIvarsFor(ColoredText* target)
{
    target->alignment = alignment;
    // Before the layout, so that glyphs ahead of the first mark take this text's colour.
    target->color = color;
    // Lays out the marked string, since string has lost its marks by now and would give a copy
    // without colour changes.
    target->setStringandWidth(markedString, wrapWidth);
    BaseElement::cloneIvarsFor(target, true);
}

void ColoredText::setStringandWidth(YString* s, float w)
{
    retainInto(markedString, s);
    Text::setStringandWidth(s, w);
}

ImageMultiDrawer* ColoredText::newDrawer(Texture2D* texture, int capacity)
{
    // The caller owns the drawer. colourQuads relies on this type and skips a drawer of another
    // one.
    ImageMultiDrawerWithColors* drawer = ImageMultiDrawerWithColors::alloc();
    drawer->initWithTextureandCapacity(texture, capacity);
    return drawer;
}

void ColoredText::formatText()
{
    colorChanges->removeAllObjects();
    if (!string) {
        Text::formatText();
        return;
    }
    // The reference stays valid during the scan because the marks are deleted from a copy, and
    // string is replaced only after that.
    const std::u32string& marked = string->getUnits();
    for (size_t i = 0; i < marked.size();) {
        if (isMarkAt(marked, i)) {
            // The position is still an index into the marked string; the loop below converts it.
            colorChanges->addObject(ColorChange::create(static_cast<int>(i), markColor(marked, i)));
            i += MARK_LENGTH;
        } else {
            i += 1;
        }
    }

    // Each change's position becomes a glyph index of the text without marks.
    YString* plain = string->copy();
    // Take ab[#FF0000]c?d[#00FF00]e, where ? stands for a character without a glyph. The first
    // mark stays at 2. The second was at 14: less 9 removed characters it is 5, less one skipped
    // character it is 4, the glyph index of e.
    int removed = 0, skipped = 0, previous = 0;
    for (int k = 0; k < colorChanges->count(); k++) {
        ColorChange* change = colorChanges->objectAtIndex(k);
        const int at = change->position - removed;
        plain->deleteCharactersInRange(YRange{at, MARK_LENGTH});
        removed += MARK_LENGTH;
        const std::u32string& units = plain->getUnits();
        for (int p = previous; p < at; p++) {
            if (hasNoGlyph(units[p]))
                skipped += 1;
        }
        change->position = at - skipped;
        previous = at;
    }
    // Glyphs ahead of the first mark get a change of their own at 0, so a list that is not empty
    // starts at glyph 0. collectDrawerRuns needs this to count quads from the first glyph.
    if (colorChanges->count() > 0 && colorChanges->objectAtIndex(0)->position >= 1)
        colorChanges->insertObjectatIndex(ColorChange::create(0, color), 0);

    retainInto(string, plain);
    plain->release();
    Text::formatText();
}

void ColoredText::updateDrawerValues()
{
    // The base call comes first because both steps after it work on multiDrawers.
    Text::updateDrawerValues();
    collectDrawerRuns();
    colourQuads();
}

void ColoredText::collectDrawerRuns()
{
    drawerColors->removeAllObjects();
    const int drawers = multiDrawers->count();
    for (int i = 0; i < drawers; i++) {
        YArray<ColorChange>* runs = YArray<ColorChange>::alloc()->initWithCapacityandOverReallocValue(10, 10);
        // A drawer without glyphs gets a list too, so that list i belongs to drawer i.
        drawerColors->addObject(runs);
        runs->release();
    }
    if (!string || !font)
        return;
    // Quads counted so far in each drawer; a new run starts at this number.
    std::vector<int> counter(drawers, 0);
    const std::u32string& s = string->getUnits();
    const int length = static_cast<int>(s.size());
    const int changes = colorChanges->count();
    int skipped = 0;
    for (int k = 0; k < changes; k++) {
        ColorChange* change = colorChanges->objectAtIndex(k);
        ColorChange* next = k + 1 < changes ? colorChanges->objectAtIndex(k + 1) : nullptr;
        int previousCharmap = -1;
        // Adding skipped turns a glyph index back into a string index. The end is worked out anew
        // on each pass, because a character without a glyph met on the way moves it one further.
        for (int p = change->position + skipped; p < length && (!next || p < skipped + next->position); p++) {
            const char32_t c = s[p];
            if (hasNoGlyph(c)) {
                skipped += 1;
                continue;
            }
            const int cm = font->getCharmapIndex(c);
            if (cm < 0 || cm >= drawers)
                continue;
            if (cm != previousCharmap) {
                YArray<ColorChange>* runs = drawerColors->objectAtIndex(cm);
                ColorChange* last = runs->count() > 0 ? runs->lastObject() : nullptr;
                // Coming back to a charmap within one colour adds no second run: glyphs from
                // charmaps 0, 1, 0, all red, give one run in each drawer.
                if (!last || !sameColor(last->color, change->color))
                    runs->addObject(ColorChange::create(counter[cm], change->color));
                previousCharmap = cm;
            }
            counter[cm] += 1;
        }
    }
}

void ColoredText::colourQuads()
{
    for (int i = 0; i < drawerColors->count(); i++) {
        YArray<ColorChange>* runs = drawerColors->objectAtIndex(i);
        auto* drawer = dynamic_cast<ImageMultiDrawerWithColors*>(multiDrawers->objectAtIndex(i));
        // Without runs the quads keep the colours the drawer already has.
        if (!drawer || !runs || runs->count() == 0)
            continue;
        const int quads = static_cast<int>(drawer->colors.size());
        auto paint = [&](int from, int to, RGBAColor c) {
            for (int q = std::max(from, 0); q < std::min(to, quads); q++)
                drawer->colors[q] = c;
        };
        for (int r = 0; r < runs->count(); r++) {
            ColorChange* run = runs->objectAtIndex(r);
            if (r == 0 && run->position >= 1)
                paint(0, run->position, color);
            // A run ends where the next one starts, the last one at the final quad: with 8 quads,
            // runs at 0 and 5 paint 0 to 4 and 5 to 7.
            const int end = r + 1 < runs->count() ? runs->objectAtIndex(r + 1)->position : quads;
            paint(run->position, end, run->color);
        }
    }
}
