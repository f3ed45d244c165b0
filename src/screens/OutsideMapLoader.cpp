/*
 * One name is served from a document already in memory and all others fall through to the file
 * loader. Both entry points use the same test, so they agree on which name that is.
 */
#include "screens/OutsideMapLoader.h"

#include "framework/YData.h"
#include "framework/YString.h"
#include "resources/XMLDomLoaderDelegate.h"

bool OutsideMapLoader::isOutside(YString* name) const
{
    return name && outsideMap && !outsidePath.empty() && name->asUtf8() == outsidePath;
}

YData* OutsideMapLoader::getMap(YString* name)
{
    if (isOutside(name))
        return outsideMap->data();
    return YFileMapLoader::getMap(name);
}

void OutsideMapLoader::loadMap(YString* name)
{
    if (!isOutside(name)) {
        YFileMapLoader::loadMap(name);
        return;
    }
    retainInto(currentFileName, name);
    XMLNode* root = outsideMap->root();
    // The delegate hears the result before this call returns; a document without a root is
    // reported as a failed load.
    if (delegate)
        delegate->xmlLoaderFinished(root, currentFileName, root != nullptr);
}
