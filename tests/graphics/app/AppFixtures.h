#pragma once
// Fixtures for the controller tests: views that log what reaches them, a canvas whose presents
// are counted, and a stage that installs a root controller, settings and the canvas as the
// application's, on the headless GL.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ApplicationSettings.h"
#include "framework/YSet.h"
#include "graphics/GLCanvas.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "support/GlobalServices.h"
#include "support/HeadlessGL.h"

namespace apptest {

using Log = std::vector<std::string>;

// A view that logs its draws and touches as "<tag> draw", "<tag> down x y i" and so on, and
// answers touches with `answer`.
class RecordingView : public View {
public:
    Y_OBJECT_ALLOC(RecordingView)

    static RecordingView* create(Log* log, const char* tag)
    {
        RecordingView* v = alloc();
        v->init();
        v->log = log;
        v->tag = tag;
        v->autorelease();
        return v;
    }

    void draw() override
    {
        if (log)
            log->push_back(tag + " draw");
        View::draw();
    }
    void update(float dt) override
    {
        updates++;
        View::update(dt);
    }
    bool processTouchDown(float x, float y, int index) override { return note("down", x, y, index); }
    bool processTouchMove(float x, float y, int index) override { return note("move", x, y, index); }
    bool processTouchUp(float x, float y, int index) override { return note("up", x, y, index); }

    Log* log = nullptr;
    std::string tag;
    bool answer = true;
    int updates = 0;

private:
    bool note(const char* what, float x, float y, int index)
    {
        if (log)
            log->push_back(tag + " " + what + " " + std::to_string(static_cast<long long>(x)) + " " +
                           std::to_string(static_cast<long long>(y)) + " " + std::to_string(index));
        return answer;
    }
};

class TestSettings : public ApplicationSettings {
public:
    Y_OBJECT_ALLOC(TestSettings)
    void updateLocale(YString*) override {}
    const ApplicationSettingDefault* getSettingsDefaults() override { return DEFAULT_APP_SETTINGS; }
};

// Counts the frames the canvas presents.
class CountingSurface : public platform::GLSurface {
public:
    CountingSurface(int w, int h) : inner_(platform::createHeadlessSurface(w, h)) {}
    bool ok() const { return inner_ != nullptr; }
    bool makeCurrent() override { return inner_->makeCurrent(); }
    int pixelWidth() const override { return inner_->pixelWidth(); }
    int pixelHeight() const override { return inner_->pixelHeight(); }
    float contentScale() const override { return inner_->contentScale(); }
    void present(unsigned colorTexture) override { presents++; }
    int presents = 0;

private:
    std::unique_ptr<platform::GLSurface> inner_;
};

// A touch record, autoreleased.
inline YUITouch* touch(float x, float y, int index)
{
    YUITouch* t = YUITouch::createWithXY(x, y);
    t->index = index;
    return t;
}

// A set of touch records, autoreleased.
inline YSet<YUITouch>* touches(std::vector<YUITouch*> list)
{
    YSet<YUITouch>* set = YSet<YUITouch>::alloc()->initWithObjectscount(list.data(), list.size());
    set->autorelease();
    return set;
}

// The application's root controller, settings and a 640×960 headless canvas, installed for one
// test and taken down after it.
class Stage : public ::testing::Test {
protected:
    void SetUp() override
    {
        services.mapScreen(640, 960);
        surface = std::make_unique<CountingSurface>(640, 960);
        ASSERT_TRUE(surface->ok()) << "expected a headless GL ES 2.0 surface";
        Application::appSettings = TestSettings::alloc();
        Application::appSettings->init();
        root = RootController::alloc();
        root->initWithParent(nullptr);
        Application::root = root;
        GLCanvas* canvas = GLCanvas::alloc()->initWithSurface(surface.get());
        ASSERT_NE(nullptr, canvas);
        Application::setCanvas(canvas);
        canvas->show();
    }
    void TearDown() override
    {
        Application::root = nullptr;
        releaseAndClear(root);
        releaseAndClear(Application::canvas);
        releaseAndClear(Application::appSettings);
    }

    // A controller under the root with the given views by id, autoreleased.
    ViewController* controller(std::vector<View*> views, ViewController* parent = nullptr)
    {
        ViewController* c = ViewController::alloc();
        c->initWithParent(parent);
        c->autorelease();
        for (size_t i = 0; i < views.size(); i++)
            c->addViewwithID(views[i], static_cast<int>(i));
        return c;
    }

    // One frame as the frame loop runs it; true when it was drawn.
    bool frame(float dt = 1.0f / 60.0f)
    {
        const bool skip = root->performTick(dt);
        if (!skip)
            root->performDraw();
        return !skip;
    }

    testsupport::GlobalServices services;
    std::unique_ptr<CountingSurface> surface;
    RootController* root = nullptr;
};

} // namespace apptest
