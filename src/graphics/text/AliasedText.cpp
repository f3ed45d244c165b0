#include "graphics/text/AliasedText.h"

#include <GLES2/gl2.h>

#include "graphics/Drawing.h"

AliasedText* AliasedText::createWithFontandString(int fontId, YString* s)
{
    AliasedText* t = allocAndAutorelease();
    t->initWithFont(fontWithID(fontId));
    t->setString(s);
    return t;
}

Text* AliasedText::initWithFont(FontGeneric* f)
{
    return Text::initWithFont(f);
}

void AliasedText::draw()
{
    // The parameters below are the texture's own: quads already collected must not see them.
    flushQuadBatch();
    if (bindFirstCharmap() != nullptr) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    drawWithoutTexParams();
}
