/*
 * Turns a pack and level into a file name through the sorted list, reads and parses that file, and
 * tells the delegate the outcome before the call returns. The loadMap overloads form a chain, from
 * position to name to data. Position and name are stored on the way down, so they already describe
 * the load when the delegate is called. loadNextMap and reloadMap start from that stored state.
 */
#include "resources/YMapLoader.h"

#include "framework/XMLDocument.h"
#include "framework/XMLNode.h"
#include "framework/YData.h"
#include "framework/YString.h"
#include "graphics/element/ActionNames.h"
#include "resources/XMLDomLoaderDelegate.h"

namespace {

YString* const ID_ATTR = makePermanentString("id");
YString* const SHORT_ATTR = makePermanentString("short");
YString* const NONE_NAME = makePermanentString("none");

// The document of a list, autoreleased; its root is null when the list is missing or broken.
XMLDocument* parseList(YData* data)
{
    // Autoreleased, so callers can walk the root's nodes after this returns without releasing
    // anything.
    XMLDocument* document = XMLDocument::create();
    if (data)
        document->parseData(data);
    return document;
}

} // namespace

const char* const YMapLoader::mlSortedPackName = "100";

void YMapLoader::dealloc()
{
    releaseAndClear(currentFileName);
    YObject::dealloc();
}

YMapLoader* YMapLoader::initWithDelegate(XMLDomLoaderDelegate* newDelegate)
{
    // A plain pointer: the delegate must outlive the loader's last load.
    delegate = newDelegate;
    retainInto(currentFileName, NONE_NAME);
    return this;
}

void YMapLoader::loadMap(YData* data)
{
    XMLNode* root = nullptr;
    XMLDocument* document = nullptr;
    if (data) {
        document = XMLDocument::alloc();
        document->init();
        document->parseData(data);
        root = document->root;
    }
    // Data that does not parse is as unusable as none: the delegate must not take it for a level.
    if (delegate)
        delegate->xmlLoaderFinished(root, currentFileName, root != nullptr);
    // Released only after the delegate has returned, because the root it was given belongs to this
    // document.
    if (document)
        document->release();
}

void YMapLoader::loadMap(YString* name)
{
    retainInto(currentFileName, name);
    // A null name goes on as null data, so the delegate still gets its answer: a null name and ok
    // false.
    loadMap(name ? getMap(name) : static_cast<YData*>(nullptr));
}

void YMapLoader::loadMap(int pack, int level)
{
    // Stored before the lookup, so a failed load moves the position too: after level 24 of a
    // 25-level pack, loadNextMap leaves currentLevel at 25.
    currentPack = pack;
    currentLevel = level;
    loadMap(getMapName(pack, level));
}

YArray<YString>* YMapLoader::getMapListForPack(int pack)
{
    YArray<YString>* list = YArray<YString>::create();
    XMLNode* root = parseList(getSortedMaps())->root;
    if (!root)
        return list;
    YArray<XMLNode>* packs = root->children();
    for (int i = 0; i < packs->count(); i++) {
        XMLNode* packNode = packs->objectAtIndex(i);
        if (!packNode || packNode->intAttr(ID_ATTR) != pack)
            continue;
        YArray<XMLNode>* levels = packNode->children();
        for (int j = 0; j < levels->count(); j++) {
            XMLNode* levelNode = levels->objectAtIndex(j);
            list->addObject(levelNode ? levelNode->stringAttr(SHORT_ATTR) : nullptr);
        }
        break;
    }
    return list;
}

YArray<YString>* YMapLoader::getMapListForAllMaps()
{
    YArray<YString>* list = YArray<YString>::create();
    XMLNode* root = parseList(getAllMaps())->root;
    if (!root)
        return list;
    YArray<XMLNode>* maps = root->children();
    for (int i = 0; i < maps->count(); i++) {
        XMLNode* mapNode = maps->objectAtIndex(i);
        list->addObject(mapNode ? mapNode->stringAttr(SHORT_ATTR) : nullptr);
    }
    return list;
}

YString* YMapLoader::getCurrentFileName()
{
    return currentFileName;
}

int YMapLoader::getPacksCount()
{
    XMLNode* root = parseList(getSortedMaps())->root;
    if (!root)
        return 0;
    YString* developers = YString::createWithAscii(mlSortedPackName, -1);
    int count = 0;
    YArray<XMLNode>* packs = root->children();
    for (int i = 0; i < packs->count(); i++) {
        XMLNode* packNode = packs->objectAtIndex(i);
        if (!packNode)
            continue;
        YString* id = packNode->stringAttr(ID_ATTR);
        // Compared as text, and a pack without an "id" counts: ids "0", "1" and "100" give 2.
        if (!id || !id->isEqualToString(developers))
            count++;
    }
    return count;
}

int YMapLoader::getLevelsCount(int pack)
{
    return getMapListForPack(pack)->count();
}

YString* YMapLoader::getMapName(int pack, int level)
{
    YArray<YString>* list = getMapListForPack(pack);
    // Levels count from 0: with 25 names, 0 to 24 are valid, while -1 and 25 give null.
    if (level < 0 || level >= list->count())
        return nullptr;
    return list->objectAtIndex(level);
}

void YMapLoader::loadNextMap()
{
    // No level follows the last int: report it as any level past the list.
    if (currentLevel == INT32_MAX) {
        retainInto(currentFileName, static_cast<YString*>(nullptr));
        if (delegate)
            delegate->xmlLoaderFinished(nullptr, nullptr, false);
        return;
    }
    // Stays in the same pack: past its last level the lookup gives null and the load is reported
    // as failed.
    loadMap(currentPack, currentLevel + 1);
}

void YMapLoader::reloadMap()
{
    if (!currentFileName) {
        if (delegate)
            delegate->xmlLoaderFinished(nullptr, nullptr, false);
        return;
    }
    // A copy: loading replaces the current name, which must not free the one being loaded.
    YString* name = currentFileName->copy();
    // Loading by name leaves the pack and level as they were and does not read the lists.
    loadMap(name);
    name->release();
}
