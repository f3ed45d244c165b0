/*
 * Serves text from glyph pages generated on demand, after an optional first-place font has had the
 * chance to answer for a character. charmaps lists the first-place font's pages first, then the
 * generated ones. When a text changes, its previous letters are given back, the new ones
 * registered, the pages drawn on rebuilt and the other linked texts refreshed. linkedTexts
 * remembers which letters each text registered, so that exactly those are returned later.
 */
#include "graphics/text/SystemFont.h"

#include <algorithm>
#include <vector>

#include "graphics/texture/AtlasInfo.h"
#include "framework/YString.h"
#include "framework/YWeakDictionary.h"
#include "graphics/element/Image.h"
#include "graphics/text/FontGeneratedTexture2D.h"
#include "graphics/text/FontGenerator.h"
#include "graphics/text/Text.h"
#include "graphics/texture/Texture2D.h"

SystemFont* SystemFont::initWithID(YString* id)
{
    generator = FontGenerator::alloc()->initWithID(id);
    generator->setPageListener(this);
    setCharOffsetLineOffsetSpaceWidth(generator->getCharOffset(), generator->getLineOffset(),
                                      generator->getSpaceWidth());
    charmaps = YArray<Image>::alloc()->initWithCapacityandOverReallocValue(10, 10);
    linkedTexts = YWeakDictionary::alloc();
    linkedTexts->initWithCapacity(1);
    // Set before initWithIDandFirstPlaceFont uses them: retainInto works on the old pointer, and
    // the count is the loop's starting index.
    firstPlaceFont = nullptr;
    firstPlaceCharmaps = 0;
    return this;
}

SystemFont* SystemFont::initWithIDandFirstPlaceFont(YString* id, FontGeneric* font)
{
    initWithID(id);
    retainInto(firstPlaceFont, font);
    // When the loop ends, firstPlaceCharmaps is the number of pages taken over and the index at
    // which generated pages begin.
    while (firstPlaceFont && firstPlaceCharmaps < firstPlaceFont->totalCharmaps()) {
        charmaps->addObject(firstPlaceFont->getCharmap(firstPlaceCharmaps));
        firstPlaceCharmaps += 1;
    }
    return this;
}

void SystemFont::dealloc()
{
    if (generator)
        generator->setPageListener(nullptr); // page textures may keep the generator alive
    releaseAndClear(generator);
    releaseAndClear(charmaps);
    releaseAndClear(linkedTexts);
    releaseAndClear(firstPlaceFont);
    FontGeneric::dealloc();
}

void SystemFont::setCharOffsetLineOffsetSpaceWidth(float c, float l, float s)
{
    charOffset = c;
    lineOffset = l;
    spaceWidth = s;
}

bool SystemFont::firstPlaceDraws(char32_t c)
{
    return firstPlaceFont && firstPlaceFont->canDraw(c);
}

float SystemFont::fontHeight()
{
    // Without a first-place font, the row height, which every page quad has.
    return firstPlaceFont ? firstPlaceFont->fontHeight() : generator->getFontHeight();
}

float SystemFont::getLineOffset()
{
    return firstPlaceFont ? firstPlaceFont->getLineOffset() : lineOffset;
}

float SystemFont::getCharWidth(char32_t c)
{
    // The order of the tests matters: breaks have no width even if the first-place font could draw
    // '*', and that font may give a space its own width before spaceWidth applies.
    if (isZeroWidthBreak(c))
        return 0;
    if (firstPlaceDraws(c))
        return firstPlaceFont->getCharWidth(c);
    if (isSpaceCharacter(c))
        return spaceWidth;
    const int q = getCharQuad(c);
    Image* page = getCharmap(getCharmapIndex(c));
    Texture2D* texture = page ? page->texture : nullptr;
    // A character without a quad, or one whose page was freed and is null in charmaps, measures 0.
    if (q < 0 || !texture || q >= texture->quadsCount)
        return 0;
    return texture->quadRects[q].w;
}

int SystemFont::getCharmapIndex(char32_t c)
{
    if (firstPlaceDraws(c))
        return firstPlaceFont->getCharmapIndex(c);
    // With 2 first-place pages, generated page 1 is charmap 3.
    return firstPlaceCharmaps + generator->getBitmapForCharacter(c);
}

int SystemFont::getCharQuad(char32_t c)
{
    if (firstPlaceDraws(c))
        return firstPlaceFont->getCharQuad(c);
    return generator->getQuadForCharacter(c);
}

float SystemFont::getCharOffset(const char32_t* chars, int i, int n)
{
    // This also guarantees that chars[i + 1] exists for the test below.
    if (i >= n - 1 || chars[i] == CHAR_BREAK_MARK)
        return 0;
    // The first-place font decides the offset only between two characters it draws itself; a mixed
    // pair gets this font's own charOffset.
    if (firstPlaceDraws(chars[i]) && firstPlaceDraws(chars[i + 1]))
        return firstPlaceFont->getCharOffset(chars, i, n);
    return charOffset;
}

int SystemFont::totalCharmaps()
{
    return charmaps->count();
}

Image* SystemFont::getCharmap(int index)
{
    return charmaps->objectAtIndex(index);
}

void SystemFont::removeLinkedText(Text* text)
{
    // The letters are unregistered before the link goes, since the link may hold the last
    // reference to the string. A text that was not linked has none to give back.
    YString* letters = linkedTexts->stringForKey(text);
    if (letters)
        generator->unregisterLetters(letters);
    linkedTexts->removeObjectForKey(text);
}

void SystemFont::notifyTextDeleted(Text* text)
{
    removeLinkedText(text);
}

void SystemFont::notifyTextChanged(Text* text)
{
    // The old letters come from the link because the text may already return its new string.
    removeLinkedText(text);
    YString* s = text->getString();
    if (!s)
        return;
    YString* letters = s;
    if (firstPlaceFont) {
        std::u32string missing;
        // Repeats are kept, so each occurrence is registered: if the font draws a and b, "abcc"
        // leaves "cc". The same string is unregistered later, which balances the counts.
        for (char32_t c : s->getUnits()) {
            if (!firstPlaceFont->canDraw(c))
                missing.push_back(c);
        }
        // A text drawn wholly by the first-place font gets no link, and so is not refreshed when
        // generated pages change.
        if (missing.empty())
            return;
        letters = YString::createWithUtf32(missing.data(), static_cast<int>(missing.size()));
    }
    linkedTexts->setObjectforKey(letters, text);
    std::vector<int> pages = generator->registerLetters(letters);
    // No page was drawn on, so no texture is replaced and the other texts stay as they are.
    if (pages.empty())
        return;
    // A page listed several times would be rebuilt each time with the same result.
    std::vector<int> distinct;
    for (int page : pages) {
        if (std::find(distinct.begin(), distinct.end(), page) == distinct.end())
            distinct.push_back(page);
    }
    for (int page : distinct)
        rebuildPage(page);
    // Glyphs of their pages may have moved, and the page textures were replaced. The keys are
    // walked as they are, newest first, without taking references: a layout changes no links.
    std::vector<Text*> others;
    for (YDictionary::KeyValuePair* p = linkedTexts->firstPair(); p; p = p->next) {
        if (p->key != text)
            others.push_back(static_cast<Text*>(p->key));
    }
    // Runs after the walk has ended, so the dictionary's pairs are not being followed while the
    // texts lay themselves out.
    for (Text* other : others)
        other->updateDrawerValues();
}

void SystemFont::rebuildPage(int page)
{
    Texture2D::setAntiAliasTexParameters();
    FontGeneratedTexture2D* texture = FontGeneratedTexture2D::alloc()->initWithFontGeneratorAndIndex(generator, page);
    const std::vector<float> quads = generator->getQuadsOfBitmap(page);
    // The count is in floats, four per quad: a page of 3 letters passes 12.
    AtlasInfo::setQuads(texture, quads.data(), static_cast<int>(quads.size()), 1, 1);
    Image* image = Image::alloc()->initWithTexture(texture);
    charmaps->setObjectAt(image, firstPlaceCharmaps + page);
    // charmaps now holds the image and the image its texture, so the references from alloc are
    // given up.
    image->release();
    texture->release();
}

void SystemFont::removeBitmapForIndex(int page)
{
    const int index = firstPlaceCharmaps + page;
    // A page can be freed before charmaps has a place for it, hence the range test. The place is
    // set to null, not removed, so later pages keep their indices.
    if (index >= 0 && index < charmaps->count())
        charmaps->setObjectAt(nullptr, index);
}
