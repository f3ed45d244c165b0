/*
 * Keeps a retained string together with its width, and releases it in dealloc.
 */
#include "graphics/text/FormattedString.h"

#include "framework/YString.h"

FormattedString* FormattedString::initWithStringAndWidth(YString* s, float w)
{
    retainInto(string, s);
    width = w;
    return this;
}

void FormattedString::dealloc()
{
    releaseAndClear(string);
    YObject::dealloc();
}
