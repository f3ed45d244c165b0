/*
 * Drives a real SDL window without a display and checks what reaches the pointer listener, how the
 * picture is placed and how SDL itself is loaded. Most input tests queue hand-made SDL events, let
 * pumpEvents translate them and then look at the list kept by RecordingListener. Tests that call
 * handleEvent bypass the queue, so anything queued earlier has to be pumped first. The fixture's
 * window is 320×480 with a content scale of 1, so its points and picture pixels agree until a test
 * resizes it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl/FramePresenter.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlLibrary.h"

namespace {

using platform::PointerPhase;

// Keeps a copy of the pointer, which stays readable after the callback has returned.
struct Heard {
    PointerPhase phase;
    platform::Pointer pointer;
};

class RecordingListener : public platform::PointerListener {
public:
    // A call with several pointers becomes several entries of the same phase, so the tests count
    // pointers and not calls.
    void pointersChanged(PointerPhase phase, const platform::Pointer* pointers, int count) override
    {
        for (int i = 0; i < count; ++i)
            heard.push_back(Heard{phase, pointers[i]});
    }
    std::vector<Heard> heard;
};

// SDL's offscreen driver: a real window and GL ES context without a display (1024×768 usable).
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment. It has to be set
        // before the window is created, as SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::WindowOptions options;
        options.width = 320;
        options.height = 480;
        window = platform::GameWindow::create(options);
        ASSERT_NE(nullptr, window) << "expected an offscreen SDL window with a GL ES 2.0 context";
        // Creating a window queues events of its own. Dropping them leaves the tests with just the
        // events they push.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Takes the event by value because SDL_PushEvent wants a pointer to a mutable one. It returns
    // 1 when the event was queued, 0 when a filter dropped it and a negative number on error, so
    // anything but 1 fails.
    void push(SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)) << SDL_GetError(); }

    void mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMotion(int x, int y, Uint32 which = 0)
    {
        // The button state in the event stays zero, even for a motion meant as a drag. Whether a
        // button is held must therefore come from the press the window saw earlier.
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // Touch positions are fractions of the window from 0 to 1, not points as for the mouse: 0.5
    // across a window 320 wide is 160, and 0.25 down 480 is 120.
    void fingerEvent(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }

    std::unique_ptr<platform::GameWindow> window;
    RecordingListener listener;
};

TEST_F(GameWindowTest, PictureSizeIsTheDrawableAtLaunch)
{
    EXPECT_EQ(320, window->pixelWidth());
    EXPECT_EQ(480, window->pixelHeight());
    EXPECT_FLOAT_EQ(1.0f, window->contentScale());
    // Resizing later changes the window, never the picture.
    SDL_SetWindowSize(window->sdlWindow(), 640, 480);
    EXPECT_EQ(320, window->pixelWidth());
    EXPECT_EQ(640, window->geometry().drawableWidth);
}

TEST_F(GameWindowTest, F11AndAltEnterSwitchFullScreenBothWays)
{
    auto key = [](SDL_Keycode sym, Uint16 mod, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    };
    struct Case {
        const char* what;
        SDL_Event event;
        bool switches;
    };
    const Case cases[] = {
        {"F11", key(SDLK_F11, KMOD_NONE, 0), true},
        {"Alt+Enter", key(SDLK_RETURN, KMOD_LALT, 0), true},
        {"right Alt+keypad Enter", key(SDLK_KP_ENTER, KMOD_RALT, 0), true},
        {"Enter alone", key(SDLK_RETURN, KMOD_NONE, 0), false},
        {"a held F11 repeating", key(SDLK_F11, KMOD_NONE, 1), false},
        {"Escape", key(SDLK_ESCAPE, KMOD_NONE, 0), false},
    };
    for (const Case& c : cases) {
        // Two rounds show the switch going there and back, and leave the window in its former mode
        // for the next case.
        for (int round = 0; round < 2; ++round) {
            const bool before = window->isFullscreen();
            window->handleEvent(c.event, &listener);
            EXPECT_EQ(window->isFullscreen(), c.switches ? !before : before) << c.what << ", round " << round;
        }
    }
    EXPECT_TRUE(listener.heard.empty()) << "keys are no fingers";
    EXPECT_EQ(320, window->pixelWidth()) << "the picture keeps its launch size";
}

TEST(GameWindowSize, TooLargeAWindowShrinksToTheDisplayKeepingItsShape)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The height is the tighter limit: 768 / 960 = 0.8, and 640 × 0.8 = 512, while the width alone
    // would have allowed a factor of 1.6.
    auto window = platform::GameWindow::create(platform::WindowOptions{});
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(512, window->pixelWidth()) << "640×960 fitted into the offscreen display's 1024×768";
    EXPECT_EQ(768, window->pixelHeight());
}

TEST_F(GameWindowTest, LeftMouseButtonIsOneFinger)
{
    mouseMotion(5, 5); // no button held: nothing
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouseMotion(30, 40);
    mouseButton(SDL_MOUSEBUTTONUP, 50, 60);
    mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(window->pumpEvents(&listener));
    // Five events make three entries: the motion before the press and the right button are left
    // out.
    ASSERT_EQ(3u, listener.heard.size());
    EXPECT_EQ(PointerPhase::Began, listener.heard[0].phase);
    EXPECT_EQ(PointerPhase::Moved, listener.heard[1].phase);
    EXPECT_EQ(PointerPhase::Ended, listener.heard[2].phase);
    EXPECT_FLOAT_EQ(10, listener.heard[0].pointer.x);
    EXPECT_FLOAT_EQ(40, listener.heard[1].pointer.y);
    EXPECT_TRUE(listener.heard[0].pointer.id == listener.heard[2].pointer.id);
}

TEST_F(GameWindowTest, FingersAreNamedByDeviceAndFingerAndScaledToTheWindow)
{
    fingerEvent(SDL_FINGERDOWN, 3, 1, 0.5f, 0.25f);
    fingerEvent(SDL_FINGERDOWN, 3, 2, 0.0f, 1.0f);
    fingerEvent(SDL_FINGERMOTION, 3, 1, 0.75f, 0.25f);
    fingerEvent(SDL_FINGERUP, 3, 2, 0.0f, 1.0f);
    window->pumpEvents(&listener);
    ASSERT_EQ(4u, listener.heard.size());
    EXPECT_FLOAT_EQ(160, listener.heard[0].pointer.x);
    EXPECT_FLOAT_EQ(120, listener.heard[0].pointer.y);
    EXPECT_FLOAT_EQ(480, listener.heard[1].pointer.y);
    // The two fingers share device 3, so the finger number has to be part of the id. The motion
    // must carry the first finger's id again, or a listener could not follow a drag.
    EXPECT_FALSE(listener.heard[0].pointer.id == listener.heard[1].pointer.id);
    EXPECT_TRUE(listener.heard[0].pointer.id == listener.heard[2].pointer.id);
    EXPECT_EQ(PointerPhase::Ended, listener.heard[3].phase);
}

TEST_F(GameWindowTest, EventsMadeUpFromTheOtherDeviceAreIgnored)
{
    // A finger's press as SDL repeats it for the mouse, and a mouse press repeated as a touch.
    fingerEvent(SDL_FINGERDOWN, 3, 1, 0.5f, 0.5f);
    // SDL marks a mouse event made from a touch with SDL_TOUCH_MOUSEID, and a touch made from the
    // mouse with SDL_MOUSE_TOUCHID. Letting either through would report a single press as two
    // pointers.
    mouseButton(SDL_MOUSEBUTTONDOWN, 160, 240, SDL_TOUCH_MOUSEID);
    mouseMotion(170, 240, SDL_TOUCH_MOUSEID);
    mouseButton(SDL_MOUSEBUTTONUP, 170, 240, SDL_TOUCH_MOUSEID);
    fingerEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);
    window->pumpEvents(&listener);
    ASSERT_EQ(1u, listener.heard.size()) << "one finger, one pointer";
    EXPECT_EQ(3, listener.heard[0].pointer.id.device);
}

TEST_F(GameWindowTest, ResizedWindowMapsPointsBackIntoThePicture)
{
    SDL_SetWindowSize(window->sdlWindow(), 960, 480); // bars of 320 points left and right
    mouseButton(SDL_MOUSEBUTTONDOWN, 320 + 100, 200);
    // The release must reach the listener even outside the picture, and unclamped: 10 - 320 =
    // -310. If it were dropped, the press would never end for the listener.
    mouseButton(SDL_MOUSEBUTTONUP, 10, 10);
    window->pumpEvents(&listener);
    ASSERT_EQ(2u, listener.heard.size());
    EXPECT_FLOAT_EQ(100, listener.heard[0].pointer.x);
    EXPECT_FLOAT_EQ(200, listener.heard[0].pointer.y);
    EXPECT_FLOAT_EQ(-310, listener.heard[1].pointer.x) << "released over the bar: outside the picture";
}

TEST_F(GameWindowTest, LosingFocusCancelsAHeldMouseButton)
{
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    // Pumped now so that the press is known before the focus event, which goes straight to
    // handleEvent and would otherwise overtake it.
    window->pumpEvents(&listener);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    window->handleEvent(focus, &listener);
    // The button's real release arrives after the cancel and must add nothing, or one press would
    // end twice. That is why two entries are expected and not three.
    mouseButton(SDL_MOUSEBUTTONUP, 10, 20);
    window->pumpEvents(&listener);
    ASSERT_EQ(2u, listener.heard.size());
    EXPECT_EQ(PointerPhase::Cancelled, listener.heard[1].phase);
}

TEST_F(GameWindowTest, QuitEndsThePump)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(window->pumpEvents(&listener));
    // The queue is empty by now, so the window itself has to remember that it was asked to quit.
    EXPECT_FALSE(window->pumpEvents(&listener)) << "and stays ended";
}

TEST_F(GameWindowTest, PresenterScalesTheFrameIntoTheBoxAndRestoresState)
{
    ASSERT_TRUE(window->makeCurrent());
    const uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and this texture has just one level. Without
    // this setting it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_BLEND);
    // An odd viewport and enabled blending serve as marks to be found again afterwards. The
    // viewport covers just 3×4 pixels, so the presenter has to set its own to fill the box.
    glViewport(1, 2, 3, 4);

    platform::FramePresenter presenter;
    // The box starts at x = 100 and is 120 wide, so 219 is its last red column and 220 the first
    // black one.
    ASSERT_TRUE(presenter.present(texture, 100, 0, 120, 480, 320, 480));
    auto pixel = [](int x, int y) {
        uint8_t p[4] = {};
        // OpenGL counts rows from the bottom, so row y from the top of the 480 is 479 - y.
        glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ((std::vector<int>{255, 0, 0}), pixel(100, 10));
    EXPECT_EQ((std::vector<int>{255, 0, 0}), pixel(219, 470));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), pixel(99, 10)) << "the bars are black";
    EXPECT_EQ((std::vector<int>{0, 0, 0}), pixel(220, 10));

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Starts at -1, so a query that wrote nothing cannot pass for program 0.
    GLint viewport[4] = {}, program = -1;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ((std::vector<GLint>{1, 2, 3, 4}), std::vector<GLint>(viewport, viewport + 4));
    EXPECT_EQ(0, program) << "the drawing code's idea of the current program stays true";
    glDeleteTextures(1, &texture);
}

// SDL is opened when the first window is: a missing library is a reason, not a crash.
TEST(SdlLibrary, AMissingLibrarySaysSoAndTheSystemsHasEveryFunction)
{
    std::string why;
    EXPECT_EQ(nullptr, platform::openSdl("libwumpet-no-such-sdl.so.0", why));
    EXPECT_NE(std::string::npos, why.find("SDL cannot be loaded")) << why;
    EXPECT_NE(std::string::npos, why.find("libwumpet-no-such-sdl.so.0")) << why;

    why.clear();
    const platform::SdlApi* api = platform::loadSdl(why);
    ASSERT_NE(nullptr, api) << why;
    // Loading again must hand out the one shared table, not a second copy.
    EXPECT_EQ(api, &platform::sdl());
    EXPECT_EQ(&::SDL_GetError, api->SDL_GetError) << "the library the tests link is the one opened";
}

} // namespace
