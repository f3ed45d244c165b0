/*
 * Supplies the base loader's three reads with whole files from the bundle's "maps/" folder;
 * parsing, lookups and reporting stay in the base class.
 */
#include "resources/YFileMapLoader.h"

#include "framework/YData.h"
#include "framework/YString.h"
#include "resources/ResourceMgr.h"

namespace {

YData* mapsFile(const std::string& name)
{
    return ResourceMgr::getBundleFile(YString::createFromStdString("maps/" + name));
}

} // namespace

YFileMapLoader* YFileMapLoader::createWithDelegate(XMLDomLoaderDelegate* delegate)
{
    YFileMapLoader* loader = alloc();
    loader->initWithDelegate(delegate);
    loader->autorelease();
    return loader;
}

YData* YFileMapLoader::getAllMaps()
{
    return mapsFile("allmaps.xml");
}

YData* YFileMapLoader::getSortedMaps()
{
    return mapsFile("sortedlist.xml");
}

YData* YFileMapLoader::getMap(YString* name)
{
    // A null name gives null data before a path is built from it.
    return name ? mapsFile(name->asUtf8()) : nullptr;
}
