// Text: line breaking (formatText) and glyph placement (createMultidrawers, updateDrawerValues).
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/YString.h"
#include "graphics/element/Image.h"
#include "graphics/element/ImageMultiDrawer.h"
#include "graphics/text/FontGeneric.h"
#include "graphics/text/Text.h"

namespace {

bool isBreak(char32_t c)
{
    return c == CHAR_LINE_BREAK || c == CHAR_SPACE || c == CHAR_BREAK_MARK;
}

// A line as [start, end) of the string.
struct LineRange {
    int start;
    int end;
};

// Halves away from zero.
float nearest(float v)
{
    return std::round(v);
}

} // namespace

void Text::formatText()
{
    formattedStrings->removeAllObjects();
    if (!string || !font)
        return;
    const std::u32string& s = string->getUnits();
    const char32_t* chars = s.data();
    const int n = static_cast<int>(s.size());
    const float wrap = wrapWidth;
    const float spaceW = font->getCharWidth(CHAR_SPACE);
    std::vector<LineRange> lines;

    // L: start of the line; E: its end as far as its last break point; N: where the next line
    // starts after that break point; committed: width up to the break point; word: width since.
    int L = 0, E = 0, N = 0;
    float committed = 0, word = 0;
    int j = 0;
    bool beginLine = true;
    while (n > 0) {
        if (beginLine) {
            committed = 0;
            E = L;
            N = L;
            beginLine = false;
        }
        const char32_t c = chars[j];
        if (isBreak(c)) {
            committed += word;
            E = j;
            if (c == CHAR_SPACE) {
                N = j;
                word = spaceW + font->getCharOffset(chars, j, n);
            } else {
                N = j + 1;
                word = 0;
            }
        } else {
            word += font->getCharWidth(c) + font->getCharOffset(chars, j, n);
        }
        // A word wider than the line (no break point yet, E = L) is never split.
        const bool ends = committed + word > wrap ? (c == CHAR_LINE_BREAK || E != L) : c == CHAR_LINE_BREAK;
        if (!ends) {
            if (j + 1 >= n)
                break;
            j++;
            continue;
        }
        lines.push_back(LineRange{L, E});
        // The next line starts at the first non-space. Spaces already scanned leave the carried
        // word; those after this character are skipped unscanned, so a break point never lies
        // before the start of its line.
        int next = N;
        while (next < n && chars[next] == CHAR_SPACE) {
            if (next <= j)
                word -= spaceW;
            next++;
        }
        L = next;
        j = std::max(j + 1, L);
        if (j >= n)
            break;
        beginLine = true;
    }
    // The rest is the last line, also when it ends in a break mark; after a final '\n' (or
    // spaces after it) nothing is left.
    if (L < n)
        lines.push_back(LineRange{L, n});

    for (size_t k = 0; k < lines.size(); k++) {
        YString* sub = YString::createWithUtf32(chars + lines[k].start, lines[k].end - lines[k].start);
        FormattedString* line = FormattedString::alloc()->initWithStringAndWidth(sub, font->stringWidth(sub));
        formattedStrings->setObjectAt(line, static_cast<int>(k));
        line->release();
    }
}

void Text::createMultidrawers(int count)
{
    count = std::max(count, 0);
    std::vector<int> glyphs(count, 0);
    if (string && font) {
        for (char32_t c : string->getUnits()) {
            if (hasNoGlyph(c))
                continue;
            const int cm = font->getCharmapIndex(c);
            if (cm >= 0 && cm < count)
                glyphs[cm] += 1;
        }
    }
    for (int i = 0; i < count; i++) {
        if (glyphs[i] == 0) {
            multiDrawers->setObjectAt(nullptr, i);
            continue;
        }
        Image* charmap = font->getCharmap(i);
        ImageMultiDrawer* drawer = newDrawer(charmap ? charmap->texture : nullptr, glyphs[i]);
        multiDrawers->setObjectAt(drawer, i);
        drawer->release();
    }
}

void Text::reserveEllipsis()
{
    const int cm = font->getCharmapIndex(U'.');
    if (cm < 0 || cm >= font->totalCharmaps())
        return;
    if (ImageMultiDrawer* drawer = multiDrawers->objectAtIndex(cm)) {
        drawer->resizeCapacity(drawer->capacity + 3);
        return;
    }
    Image* charmap = font->getCharmap(cm);
    ImageMultiDrawer* drawer = newDrawer(charmap ? charmap->texture : nullptr, 3);
    multiDrawers->setObjectAt(drawer, cm);
    drawer->release();
}

void Text::updateDrawerValues()
{
    multiDrawers->removeAllObjects();
    if (!font) {
        drawnQuads = 0;
        return;
    }
    const int lineCount = formattedStrings->count();
    const float lineStep = std::trunc(font->fontHeight()) + font->getLineOffset();

    // The lines that fit maxHeight (all of them when the quotient is no number).
    int visible = lineCount;
    if (maxHeight != -1) {
        const float fit = std::trunc(maxHeight / lineStep);
        if (fit < static_cast<float>(lineCount))
            visible = fit > 0 ? static_cast<int>(fit) : 0;
    }
    const bool cut = visible != lineCount;

    createMultidrawers(font->totalCharmaps());
    if (cut)
        reserveEllipsis();
    const int drawers = multiDrawers->count();
    std::vector<int> placed(drawers, 0);
    auto place = [&](int cm, int quad, float x, float y) {
        ImageMultiDrawer* drawer = cm >= 0 && cm < drawers ? multiDrawers->objectAtIndex(cm) : nullptr;
        if (!drawer)
            return false;
        drawer->mapTextureQuadAtXYatIndex(quad, nearest(x), nearest(y), placed[cm]);
        placed[cm] += 1;
        return true;
    };

    const char32_t twoDots[2] = {U'.', U'.'};
    const float dotOffset = std::trunc(font->getCharOffset(twoDots, 0, 2));
    const float spaceW = font->getCharWidth(CHAR_SPACE);
    int quads = 0;
    float y = 0;
    for (int k = 0; k < visible; k++, y += lineStep) {
        FormattedString* line = formattedStrings->objectAtIndex(k);
        if (!line || !line->string)
            continue;
        const std::u32string& t = line->string->getUnits();
        const int len = static_cast<int>(t.size());
        const float room = wrapWidth - line->width;
        float x = alignment == LEFT ? 0 : alignment == HCENTER ? room * 0.5f : room;
        for (int j = 0; j < len; j++) {
            const char32_t c = t[j];
            if (isZeroWidthBreak(c))
                continue;
            if (isSpaceCharacter(c)) {
                x += spaceW + font->getCharOffset(t.data(), j, len);
            } else {
                if (place(font->getCharmapIndex(c), font->getCharQuad(c), x, y))
                    quads += 1;
                x += font->getCharWidth(c) + font->getCharOffset(t.data(), j, len);
            }
            if (!cut || k != visible - 1)
                continue;
            const float dotStep = std::trunc(font->getCharWidth(U'.')) + dotOffset;
            if (j == len - 1 || (j == len - 2 && x + 3 * dotStep + spaceW > wrapWidth)) {
                const int cm = font->getCharmapIndex(U'.');
                const int q = font->getCharQuad(U'.');
                for (int d = 0; d < 3; d++) {
                    if (place(cm, q, x + static_cast<float>(d) * dotStep, y))
                        quads += 1;
                }
                break;
            }
        }
    }
    drawnQuads = quads;

    const float fh = font->fontHeight();
    const float lo = font->getLineOffset();
    height = lineCount > 1 ? (fh + lo) * static_cast<float>(lineCount) - lo : fh;
    width = wrapWidth;
    if (maxHeight != -1)
        height = std::min(height, maxHeight);
}
