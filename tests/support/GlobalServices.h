#pragma once
// The process-wide services a test puts in place, and takes away again when the scope ends: the
// resource, sound and movie managers, the preferences, the screen mapping and the GL call table.
// Each is optional: a test installs only what it uses, and everything it installed is put back as
// it was, last installed first, however the test ends.
//
// Header only and inline, so that a test program links only the services it installs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/Preferences.h"
#include "framework/ResourceLookup.h"
#include "framework/media/MovieMgr.h"
#include "framework/media/SoundMgr.h"
#include "graphics/ScreenSizeMgr.h"
#include "platform/gl/GLCalls.h"

namespace testsupport {

class GlobalServices {
public:
    GlobalServices() = default;
    ~GlobalServices()
    {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            it->restore();
            if (it->releaseOwned)
                it->releaseOwned();
        }
    }
    GlobalServices(const GlobalServices&) = delete;
    GlobalServices& operator=(const GlobalServices&) = delete;

    // The managers. The object becomes the service and the scope takes over the caller's
    // reference (the one alloc gave). Install before init where init installs the object itself
    // (Preferences::init does): setPrefs(MainPreferences::alloc())->init(). Installing again
    // releases the object installed before; nullptr leaves the service unset.
    template <class T> T* setResourceMgr(T* object) { return adopt(::resourceMgr, object); }
    template <class T> T* setSoundMgr(T* object) { return adopt(::soundMgr, object); }
    template <class T> T* setMovieMgr(T* object) { return adopt(::movieMgr, object); }
    template <class T> T* setPrefs(T* object) { return adopt(::prefs, object); }
    void setResourceMgr(std::nullptr_t) { adopt<ResourceLookup, ResourceLookup>(::resourceMgr, nullptr); }
    void setSoundMgr(std::nullptr_t) { adopt<SoundMgr, SoundMgr>(::soundMgr, nullptr); }
    void setMovieMgr(std::nullptr_t) { adopt<MovieMgr, MovieMgr>(::movieMgr, nullptr); }
    void setPrefs(std::nullptr_t) { adopt<Preferences, Preferences>(::prefs, nullptr); }

    // The screen mapping as it is now comes back at the end, whoever maps in between, and the
    // attachment tables are emptied (tests attach only elements of their own).
    void keepScreen()
    {
        guard(&screenKey_, [saved = ScreenState::now()] {
            ScreenSizeMgr::resetForTesting();
            saved.apply();
        });
    }
    // keepScreen, then the launch mapping of a physical screen: design size 640×960.
    void mapScreen(int physicalWidth, int physicalHeight, AspectMode mode = ASPECT_MODE_FIT)
    {
        keepScreen();
        ScreenSizeMgr::PHYSICAL_SCREEN = Vector{static_cast<float>(physicalWidth), static_cast<float>(physicalHeight)};
        ScreenSizeMgr::updateLogicResolution(640, 960);
        ScreenSizeMgr::updateAspectRatio(mode);
    }
    // How the screen mapping finds the fields of an element.
    void setElementFields(ScreenSizeMgr::ElementFieldsAccessor accessor)
    {
        ScreenSizeMgr::ElementFieldsAccessor previous = ScreenSizeMgr::setElementFieldsAccessor(accessor);
        guard(&accessorKey_, [previous] { ScreenSizeMgr::setElementFieldsAccessor(previous); });
    }

    void setGLCalls(const GLCallTable& table) { set(::glCalls, table); }

private:
    struct Entry {
        const void* key;
        std::function<void()> restore;
        std::function<void()> releaseOwned; // the object this scope put in, if any
    };

    // The values of the screen mapping, copied out of the screen-size manager and back.
    struct ScreenState {
        Vector physical, originalPhysical, screen, portrait, ratio, reverseRatio, offset, full;
        Vector collapse, collapseTarget;
        AspectMode mode;
        int32_t orientation;
        float speed;

        // copy(ours, the manager's) for every value, each named once.
        template <class State, class Copy> static void each(State& state, Copy copy)
        {
            copy(state.physical, ScreenSizeMgr::PHYSICAL_SCREEN);
            copy(state.originalPhysical, ScreenSizeMgr::ORIGINAL_PHYSICAL_SCREEN);
            copy(state.screen, ScreenSizeMgr::SCREEN);
            copy(state.portrait, ScreenSizeMgr::PORTRAIT_SCREEN);
            copy(state.ratio, ScreenSizeMgr::ASPECT_RATIO);
            copy(state.reverseRatio, ScreenSizeMgr::REVERSE_ASPECT_RATIO);
            copy(state.offset, ScreenSizeMgr::SCREEN_OFFSET);
            copy(state.full, ScreenSizeMgr::FULL_SCREEN);
            copy(state.collapse, ScreenSizeMgr::COLLAPSE);
            copy(state.collapseTarget, ScreenSizeMgr::COLLAPSE_TARGET);
            copy(state.mode, ScreenSizeMgr::CURRENT_ASPECT_MODE);
            copy(state.orientation, ScreenSizeMgr::ORIENTATION);
            copy(state.speed, ScreenSizeMgr::speed);
        }
        static ScreenState now()
        {
            ScreenState state{};
            each(state, [](auto& ours, const auto& theirs) { ours = theirs; });
            return state;
        }
        void apply() const
        {
            each(*this, [](const auto& ours, auto& theirs) { theirs = ours; });
        }
    };

    // The slot's entry; made with `restore` the first time the scope touches the slot, so that
    // what comes back is what was there before the scope.
    Entry& guard(const void* key, std::function<void()> restore)
    {
        for (Entry& e : entries_) {
            if (e.key == key)
                return e;
        }
        entries_.push_back(Entry{key, std::move(restore), nullptr});
        return entries_.back();
    }

    template <class V> void set(V& slot, const V& value)
    {
        guard(&slot, [&slot, saved = slot] { slot = saved; });
        slot = value;
    }

    template <class Base, class T> T* adopt(Base*& slot, T* object)
    {
        Entry& e = guard(&slot, [&slot, saved = slot] { slot = saved; });
        slot = object;
        std::function<void()> earlier = std::move(e.releaseOwned);
        e.releaseOwned = nullptr;
        if (object)
            e.releaseOwned = [object] { object->release(); };
        if (earlier)
            earlier();
        return object;
    }

    // Addresses that stand for the screen mapping and the element accessor among the slots.
    char screenKey_ = 0;
    char accessorKey_ = 0;
    std::vector<Entry> entries_;
};

} // namespace testsupport
