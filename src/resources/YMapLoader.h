#pragma once
// YMapLoader: finds a level's map by pack and level through the map lists, reads and parses it on
// the calling thread and hands the document to its delegate. It keeps the position it loaded last
// (pack, level, file name), which the level elements read, and a manual mode for maps picked by
// name. The three data sources are a subclass's (YFileMapLoader reads them from the bundle); here
// they give nothing.
//
// Lists, both parsed anew on every question:
//   "sortedlist.xml": <root><pack id="0"><level short="0_01.xml"/>…</pack>…</root>, packs by the
//                     integer of "id" (the first pack of an id wins), levels in order;
//   "allmaps.xml":    <root><map short="0_01.xml"/>…</root>.
// Tags are not read. An entry without "short" keeps its place in the list as a null name, so the
// levels after it keep their numbers; loading it fails. Main thread only.
#include <cstdint>

#include "framework/YArray.h"
#include "framework/YObject.h"

class XMLDomLoaderDelegate;
class YData;
class YString;

class YMapLoader : public YObject {
public:
    Y_OBJECT_ALLOC(YMapLoader)

    // The pack id that holds the developers' maps: listed, never counted as a pack.
    static const char* const mlSortedPackName; // "100"

    // A loader is made with initWithDelegate.
    YMapLoader* init() override { return nullptr; }
    void dealloc() override;

    // --- virtual operations, in order ---

    // Keeps the delegate (not retained, may be null); the current file name is "none".
    virtual YMapLoader* initWithDelegate(XMLDomLoaderDelegate* delegate);
    // Parses the data and reports it: (root, current file name, true) when it parses, else
    // (null, current file name, false).
    virtual void loadMap(YData* data);
    // The map file of that name becomes the current file name and is loaded; a null name fails.
    virtual void loadMap(YString* name);
    // The position becomes (pack, level), then that level's map is loaded by name. A level outside
    // the pack's list reports (null, null, false).
    virtual void loadMap(int pack, int level);
    // The names of the pack's levels in order (nulls for entries without "short"); empty when the
    // pack or the list is missing.
    virtual YArray<YString>* getMapListForPack(int pack);
    virtual YArray<YString>* getMapListForAllMaps();
    // "none" before any load; null after a load of a level the lists lack.
    virtual YString* getCurrentFileName();
    // The packs of "sortedlist.xml", the developers' pack "100" left out.
    virtual int getPacksCount();
    virtual int getLevelsCount(int pack);
    // Null for a level outside the pack's list: nothing outside the list is read.
    virtual YString* getMapName(int pack, int level);
    virtual void loadNextMap();
    // The current file again; with none (a failed load by level) the failure is reported again.
    virtual void reloadMap();
    // The whole "allmaps.xml", "sortedlist.xml" and map file; null when missing or empty.
    virtual YData* getAllMaps() { return nullptr; }
    virtual YData* getSortedMaps() { return nullptr; }
    virtual YData* getMap(YString* name) { return nullptr; }

    // --- plain operations ---

    int getCurrentPack() const { return currentPack; }
    int getCurrentLevel() const { return currentLevel; }
    // For good: a picked map is not the player's progress.
    void switchToManualMode() { manualMode = true; }
    bool isManualMode() const { return manualMode; }

    // --- fields, in order ---

    int32_t currentPack;
    int32_t currentLevel;
    YString* currentFileName; // retained
    bool manualMode;
    XMLDomLoaderDelegate* delegate; // not retained
};
