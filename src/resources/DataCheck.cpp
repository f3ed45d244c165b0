/*
 * Loads the resource lists batch by batch through a manager of its own, judges each queued id once
 * its batch has finished, and turns the number of ids that passed into the exit status. run sets
 * the screen mapping first, then puts its manager in the global resourceMgr, because element files
 * find their textures through it. Each batch adds the passing ids to one shared set, and the film
 * pass takes out those that would not play. So films must follow the batch that loads them, and
 * the total is read after both.
 */
#include "resources/DataCheck.h"

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>

#include "framework/YAutoReleasePool.h"
#include "framework/YString.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/element/BaseElement.h"
#include "platform/movie/FilmReader.h"
#include "resources/ElementScenes.h"
#include "resources/MainResourceMgr.h"
#include "resources/Packs.h"

namespace {

// The screen mapping the check sets, put back when it ends.
struct ScreenScope {
    // The initialisers copy the current values before the body overwrites them, so the saving must
    // stay in the initialiser list.
    ScreenScope(int width, int height)
        : physical(ScreenSizeMgr::PHYSICAL_SCREEN), originalPhysical(ScreenSizeMgr::ORIGINAL_PHYSICAL_SCREEN),
          screen(ScreenSizeMgr::SCREEN), portrait(ScreenSizeMgr::PORTRAIT_SCREEN),
          aspect(ScreenSizeMgr::ASPECT_RATIO), reverse(ScreenSizeMgr::REVERSE_ASPECT_RATIO),
          offset(ScreenSizeMgr::SCREEN_OFFSET), full(ScreenSizeMgr::FULL_SCREEN),
          mode(ScreenSizeMgr::CURRENT_ASPECT_MODE)
    {
        ScreenSizeMgr::PHYSICAL_SCREEN = Vector{float(width), float(height)};
        ScreenSizeMgr::ORIGINAL_PHYSICAL_SCREEN = ScreenSizeMgr::PHYSICAL_SCREEN;
        // The physical size, the logic resolution and the fit mode are all in place before
        // calculateScreenVariables runs.
        ScreenSizeMgr::updateLogicResolution(640, 960);
        ScreenSizeMgr::CURRENT_ASPECT_MODE = ASPECT_MODE_FIT;
        ScreenSizeMgr::calculateScreenVariables();
    }
    ~ScreenScope()
    {
        ScreenSizeMgr::PHYSICAL_SCREEN = physical;
        ScreenSizeMgr::ORIGINAL_PHYSICAL_SCREEN = originalPhysical;
        ScreenSizeMgr::SCREEN = screen;
        ScreenSizeMgr::PORTRAIT_SCREEN = portrait;
        ScreenSizeMgr::ASPECT_RATIO = aspect;
        ScreenSizeMgr::REVERSE_ASPECT_RATIO = reverse;
        ScreenSizeMgr::SCREEN_OFFSET = offset;
        ScreenSizeMgr::FULL_SCREEN = full;
        ScreenSizeMgr::CURRENT_ASPECT_MODE = mode;
    }
    Vector physical, originalPhysical, screen, portrait, aspect, reverse, offset, full;
    AspectMode mode;
};

// Searches depth first, the element itself before its children, so a timeline at any depth counts.
// A null element or child simply has none.
bool hasTimeline(BaseElement* element, int index)
{
    if (!element)
        return false;
    if (element->getTimeline(index))
        return true;
    for (int i = 0; i < element->childrenCount(); ++i) {
        if (hasTimeline(element->getChild(i), index))
            return true;
    }
    return false;
}

// "" when the tree has a timeline for every scene constant and a part of every part name.
std::string contractMisfit(const ElementContract& contract, BaseElement* tree)
{
    if (!tree)
        return "the file holds no element tree";
    // Only the first miss is spelled out and the others are counted. With timelines 2 and 5 and
    // one part missing, the text names timeline 2 and ends in "and 2 more".
    std::string first;
    int missing = 0;
    for (int i = 0; i < contract.scenesCount; ++i) {
        const SceneConstant& scene = contract.scenes[i];
        // The && raises the count only when the lookup has failed, and the old value 0 marks the
        // first miss. The part loop shares the counter, so a part is named only when no timeline
        // was missing.
        if (!hasTimeline(tree, scene.index) && missing++ == 0)
            first = "no timeline " + std::to_string(scene.index) + " (" + scene.name + ")";
    }
    for (int i = 0; i < contract.partsCount; ++i) {
        const PartConstant& part = contract.parts[i];
        if (!tree->getChildWithName(YString::createWithUtf8(part.part, -1)) && missing++ == 0)
            first = std::string("no part \"") + part.part + "\" (" + part.name + ")";
    }
    if (missing > 1)
        first += " and " + std::to_string(missing - 1) + " more";
    return first;
}

// Holds the manager without retaining it, so batch and films must run before the manager is
// released. loaded reads only the set and works afterwards.
class Check {
public:
    explicit Check(MainResourceMgr* manager) : manager_(manager) {}

    // Loads what the lists queue on the loader thread, polled once a frame, and takes note of
    // what loaded and fits.
    void batch(std::initializer_list<const int*> packs, const int* freedBeforeStart = nullptr)
    {
        manager_->initLoading();
        for (const int* pack : packs)
            manager_->loadPack(pack);
        // The old pack goes after the new ones are queued but before the loader thread starts.
        if (freedBeforeStart)
            manager_->freePack(freedBeforeStart);
        // A set, so an id named by several lists of this batch is judged and reported once. The
        // lists end at -1.
        std::set<int> queued;
        for (const int* pack : packs) {
            for (const int* id = pack; *id != -1; ++id)
                queued.insert(*id);
        }
        manager_->loadAsync();
        while (!manager_->isBatchFinished()) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            // This thread has no frame loop here to empty its autorelease pool, so each poll does
            // it.
            YAutoReleasePool::instance()->performAutorelease();
        }
        std::set<int> failed;
        for (const ResourceFailure& failure : manager_->batchFailures())
            failed.insert(failure.id);
        for (int id : queued) {
            // The base's table: the font wrappers are no business of the data.
            YObject* object = manager_->ResourceMgr::getResource(id);
            // Both tests are needed: a resource can be present and still have a failure recorded
            // against it.
            if (!object || failed.count(id))
                continue;
            if (const ElementContract* contract = elementContract(id)) {
                // An object of another type casts to null, which contractMisfit reports as a file
                // without an element tree.
                const std::string misfit = contractMisfit(*contract, dynamic_cast<BaseElement*>(object));
                if (!misfit.empty()) {
                    std::fprintf(stderr, "resource %d %s (%s): %s\n", id, CATALOGUE[id].name,
                                 manager_->getResPath(id)->asUtf8().c_str(), misfit.c_str());
                    continue;
                }
            }
            loaded_.insert(id);
        }
    }

    // The films loaded only as bytes: each is opened through the film reader as the player opens
    // it, and one that would not play is no longer counted.
    void films(const int* ids)
    {
        for (const int* id = ids; *id != -1; ++id) {
            // A film that failed to load was never counted, so it is not opened here.
            if (!loaded_.count(*id))
                continue;
            YString* file = manager_->getResPath(*id);
            YString* path = file ? ResourceMgr::getBundlePath(file) : nullptr;
            // This text stands when there is no path, since the reader is then not called to give
            // its own reason.
            std::string why = "the film cannot be found";
            if (path && platform::movie::FilmReader::check(path->asUtf8(), why))
                continue;
            std::fprintf(stderr, "resource %d %s (%s): %s\n", *id, CATALOGUE[*id].name,
                         file ? file->asUtf8().c_str() : "(no file)", why.c_str());
            loaded_.erase(*id);
        }
    }

    int loaded() const { return static_cast<int>(loaded_.size()); }

private:
    MainResourceMgr* manager_;
    // Distinct ids over all batches. Freeing a pack in the manager does not lower the count.
    std::set<int> loaded_;
};

} // namespace

int DataCheck::run(int screenWidth, int screenHeight)
{
    ScreenScope screen(screenWidth, screenHeight);
    MainResourceMgr* manager = MainResourceMgr::alloc()->init();
    // Element files look their textures up through the process's manager.
    ResourceLookup* previous = resourceMgr;
    // Must come before the first batch and last until the packs are freed.
    resourceMgr = manager;

    static const int FILMS[] = {RES_ID_INTRO, RES_ID_OUTRO, -1};
    Check check(manager);
    // What the screens load, in their order, and what they free on the way.
    check.batch({PACK_STARTUP});
    check.batch({PACK_MENU, PACK_COMMON});
    check.batch({PACK_COPPA});
    manager->freePack(PACK_STARTUP);
    manager->freePack(PACK_COPPA);
    check.batch({PACK_GAME_COMMON, PACK_GAME_PACK1, PACK_GAME_PACK2, PACK_GAME_PACK3, PACK_GAME_PACK4,
                 PACK_GAME_PACK5, PACK_GAME_PACK6, PACK_GAME_PACK7, PACK_GAME_PACK8, PACK_GAME_PACK9,
                 PACK_GAME_PACK10, PACK_GAME_PACK11, PACK_GAME_PACK12, PACK_GAME_OPTIONAL},
                PACK_MENU);
    check.batch({FILMS});
    // Needs the ids that the batch just above has put in the set, and runs before the films are
    // freed.
    check.films(FILMS);
    manager->freePack(FILMS);
    for (int pack = 0; pack < LEVEL_PACKS_COUNT; ++pack)
        manager->freePack(levelPackList(pack));
    manager->freePack(PACK_GAME_COMMON);
    manager->freePack(PACK_GAME_OPTIONAL);

    // The global is put back before the release, so it does not point at a manager that has been
    // given up.
    resourceMgr = previous;
    manager->release();
    YAutoReleasePool::instance()->performAutorelease();
    std::fflush(stderr);
    std::printf("loaded %d/%d resources\n", check.loaded(), RES_COUNT);
    std::fflush(stdout);
    // An id that no list names is never counted either, so one left out of the packs gives 1 just
    // as a failed load does.
    return check.loaded() == RES_COUNT ? 0 : 1;
}
