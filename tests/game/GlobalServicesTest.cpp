// The scope the game's tests install the process-wide services with: whatever a test installs must
// be gone, and what was there before back, when the scope ends, or the next test sees it.
#include <gtest/gtest.h>

#include "support/GlobalServices.h"

namespace {

using testsupport::GlobalServices;

// A service that counts its deallocs.
template <class Base> class Probe : public Base {
public:
    Y_OBJECT_ALLOC(Probe)
    static Probe* make(int* deallocs)
    {
        // The caller gets an object it owns and hands it straight to a scope, which releases it.
        Probe* p = alloc();
        p->deallocs = deallocs;
        return p;
    }
    void dealloc() override
    {
        // Counted before the base class runs, while the object's own member can still be read.
        ++*deallocs;
        Base::dealloc();
    }
    // Points at a counter local to the test, which must outlive the probe. dealloc() follows it
    // without a null check, so probes are to come from make().
    int* deallocs = nullptr;
};

// These four match the signatures of the GL call table and are listed in its order when installed.
// Having an address of their own, they can be told from the real calls.
void drawNothing(GLenum, GLint, GLsizei) {}
void useNothing(GLuint) {}
void drawNoElements(GLenum, GLsizei, GLenum, const void*) {}
void blendNothing(GLenum, GLenum) {}

struct FakeElement {
    float x, y, width, height, scaleX, scaleY;
};

ScreenSizeMgr::ElementFields fieldsOfFake(BaseElement* e)
{
    // Valid only because the pointer was cast from a FakeElement to begin with. The result holds
    // addresses, so the screen manager writes straight into the fake.
    FakeElement* f = reinterpret_cast<FakeElement*>(e);
    return {&f->x, &f->y, &f->width, &f->height, &f->scaleX, &f->scaleY};
}

TEST(GlobalServices, NestedScopesPutBackWhatWasThereAndReleaseWhatTheyInstalled)
{
    const GLCallTable realGL = glCalls;
    ResourceLookup* const resourcesBefore = resourceMgr;
    // Declared outside the scope, because the probes count into it while the scope is ending.
    int launchDeallocs = 0;
    {
        // What a launch would have set.
        GlobalServices launch;
        ResourceLookup* resources = launch.setResourceMgr(Probe<ResourceLookup>::make(&launchDeallocs));
        SoundMgr* sounds = launch.setSoundMgr(Probe<SoundMgr>::make(&launchDeallocs));
        MovieMgr* movies = launch.setMovieMgr(Probe<MovieMgr>::make(&launchDeallocs));
        Preferences* preferences = launch.setPrefs(Probe<Preferences>::make(&launchDeallocs));
        launch.mapScreen(768, 1024);

        int testDeallocs = 0;
        {
            GlobalServices test;
            ResourceLookup* own = test.setResourceMgr(Probe<ResourceLookup>::make(&testDeallocs));
            // Null is installed like any other value: the launch's sound manager is set aside, not
            // released. That is why only three deallocs are counted below.
            test.setSoundMgr(nullptr);
            test.setMovieMgr(Probe<MovieMgr>::make(&testDeallocs));
            test.setPrefs(Probe<Preferences>::make(&testDeallocs));
            test.mapScreen(640, 1136, ASPECT_MODE_FILL);
            test.setGLCalls(GLCallTable{drawNothing, useNothing, drawNoElements, blendNothing});
            EXPECT_EQ(own, resourceMgr);
            EXPECT_EQ(nullptr, soundMgr);
            EXPECT_EQ(1136.0f, ScreenSizeMgr::PHYSICAL_SCREEN.y);
            EXPECT_EQ(&drawNothing, glCalls.drawArrays);
        }
        EXPECT_EQ(3, testDeallocs) << "what the test installed is released";
        EXPECT_EQ(0, launchDeallocs) << "what was there before is not";
        EXPECT_EQ(resources, resourceMgr);
        EXPECT_EQ(sounds, soundMgr);
        EXPECT_EQ(movies, movieMgr);
        EXPECT_EQ(preferences, prefs);
        EXPECT_EQ(768.0f, ScreenSizeMgr::PHYSICAL_SCREEN.x);
        // The offset is derived from the screen size, so it shows that the computed values return
        // along with the size.
        EXPECT_NEAR(40.0f, ScreenSizeMgr::SCREEN_OFFSET.x, 1e-3) << "the whole mapping comes back";
        EXPECT_EQ(ASPECT_MODE_FIT, ScreenSizeMgr::CURRENT_ASPECT_MODE);
        EXPECT_EQ(realGL.drawArrays, glCalls.drawArrays);
        EXPECT_EQ(realGL.useProgram, glCalls.useProgram);
        EXPECT_EQ(realGL.drawElements, glCalls.drawElements);
        EXPECT_EQ(realGL.blendFunc, glCalls.blendFunc);
    }
    EXPECT_EQ(4, launchDeallocs);
    EXPECT_EQ(resourcesBefore, resourceMgr);
}

TEST(GlobalServices, InstallingAgainReleasesTheEarlierObjectAtOnce)
{
    SoundMgr* const before = soundMgr;
    int first = 0, second = 0;
    {
        GlobalServices services;
        services.setSoundMgr(Probe<SoundMgr>::make(&first));
        SoundMgr* replacement = services.setSoundMgr(Probe<SoundMgr>::make(&second));
        // The first probe goes at once, not at the end of the scope. What the scope keeps for
        // later is the object from before both installs.
        EXPECT_EQ(1, first);
        EXPECT_EQ(replacement, soundMgr);
        services.setSoundMgr(nullptr);
        EXPECT_EQ(1, second);
        EXPECT_EQ(nullptr, soundMgr);
    }
    EXPECT_EQ(before, soundMgr) << "the one from before the first install comes back";
}

TEST(GlobalServices, AttachmentsMadeInAScopeAreForgottenWithIt)
{
    GlobalServices outer;
    // Has to come before the attach below, since a FakeElement has no real element's layout. The
    // inner scope sets no accessor and goes on using this one.
    outer.setElementFields(fieldsOfFake);
    outer.mapScreen(640, 960);
    FakeElement e{100, 200, 50, 60, 1, 1};
    {
        GlobalServices inner;
        inner.mapScreen(768, 1024);
        ScreenSizeMgr::attach(reinterpret_cast<BaseElement*>(&e), ATTACH_LEFT);
        EXPECT_NEAR(60.0f, e.x, 1e-3) << "pinned to the left edge, 40 units left of the design";
    }
    // Attaching moved x to 100 - 40 = 60. It is put back by hand, so that any move made by
    // control() would show.
    e.x = 100;
    ScreenSizeMgr::control();
    EXPECT_EQ(100.0f, e.x) << "an attachment outlived its scope";
}

} // namespace
