// Drawing the current view, or the transition between the view being left and the one entered.
#include <GLES2/gl2.h>

#include <cmath>

#include "framework/ApplicationSettings.h"
#include "graphics/Drawing.h"
#include "graphics/GLCanvas.h"
#include "graphics/ScreenSizeMgr.h"
#include "graphics/app/Application.h"
#include "graphics/app/RootController.h"
#include "graphics/app/View.h"
#include "graphics/element/RectangleElement.h"
#include "platform/gl/GLCalls.h"

namespace {

// A transition may have no view to enter yet, when one was hidden and none shown since, so these
// helpers accept null.
void drawIfAny(View* view)
{
    if (view)
        view->draw();
}

void setColor(View* view, float r, float g, float b, float a)
{
    if (view)
        view->color = RGBAColor{r, g, b, a};
}

void setX(View* view, float x)
{
    if (view)
        view->x = x;
}

void setY(View* view, float y)
{
    if (view)
        view->y = y;
}

} // namespace

void RootController::performDraw()
{
    if (suspended || !currentController || currentController->activeViewID == -1)
        return;
    View* view = currentController->activeView();
    if (!view)
        return;
    applyLandscape();
    GLCanvas* canvas = Application::sharedCanvas();
    {
        QuadBatchScope batch;
        // Exactly 0 means idle. A clock that has run below 0 still takes the other branch, which
        // draws the end position once and then finishes.
        if (transitionTimeLeft == 0) {
            view->draw();
        } else {
            drawViewTransition();
            if (transitionTimeLeft <= 0)
                finishTransition();
        }

        ApplicationSettings* settings = Application::sharedAppSettings();
        // The transition's end may have handed control elsewhere.
        if (settings && settings->getBool(APP_SETTING_SHOW_FPS) && currentController) {
            currentController->calculateFPS();
            if (canvas)
                canvas->drawFPS(currentController->fps);
        }
    }
    if (canvas)
        canvas->swapBuffers();
}

void RootController::performUndrawnFrame()
{
    if (suspended || !currentController || !currentController->activeView())
        return;
    // Buttons find a touch through where the last draw put them: lay the view out as a draw would.
    if (transitionTimeLeft == 0) {
        currentController->activeView()->layOutUndrawn();
        return;
    }
    // The midpoint the drawing of a fade notes.
    if ((viewTransition == VIEW_TRANSITION_FADE_BLACK || viewTransition == VIEW_TRANSITION_FADE_WHITE) &&
        transitionPhase == 1 && viewTransitionDelay - transitionTimeLeft >= 0.5 * viewTransitionDelay)
        transitionPhase = 2;
    if (transitionTimeLeft <= 0)
        finishTransition();
}

void RootController::finishTransition()
{
    // Zeroed before the delegate is called, so that it finds inTransition false. The delegate
    // comes last, so that a transition it starts is not wiped by the releases here.
    transitionTimeLeft = 0;
    releaseAndClear(fromView);
    releaseAndClear(fromController);
    // Only the view entered is put back; the one left keeps what the transition gave it.
    if (toView) {
        // A crossfade changes colour and a slide changes position; the fades alter neither, so
        // they need no restoring.
        if (viewTransition == VIEW_TRANSITION_CROSSFADE)
            toView->color = RGBAColor{1, 1, 1, 1};
        else if (viewTransition >= VIEW_TRANSITION_SLIDE_RIGHT && viewTransition <= VIEW_TRANSITION_SLIDE_DOWN)
            toView->setPos(Vector{0, 0});
    }
    releaseAndClear(toView);
    releaseAndClear(toController);
    if (transitionDelegate)
        transitionDelegate->transitionFinished();
}

void RootController::drawViewTransition()
{
    if (GLCanvas* canvas = Application::sharedCanvas())
        canvas->setDefaultRealProjection();

    // The share of the transition done: 0.225 left of 0.3 gives 0.25. The clamps below also cover
    // a clock run below 0 and a delay shortened midway: 0.3 left of a new 0.2 gives -0.5, taken as
    // 0.
    double p = (viewTransitionDelay - transitionTimeLeft) / viewTransitionDelay;
    // NaN (a zero duration) counts as the end.
    if (!(p <= 1.0))
        p = 1.0;
    if (p < 0.0)
        p = 0.0;
    const float pf = static_cast<float>(p);
    const float W = ScreenSizeMgr::FULL_SCREEN.x;
    const float H = ScreenSizeMgr::FULL_SCREEN.y;

    switch (viewTransition) {
    case VIEW_TRANSITION_SLIDE_RIGHT:
        // The views stay one screen width apart, so no gap opens: with W 320 and pf 0.25 the old
        // one is at 80 and the new one at -240. The other slides differ only in axis and sign.
        setX(fromView, pf * W);
        setX(toView, pf * W - W);
        drawIfAny(fromView);
        drawIfAny(toView);
        break;
    case VIEW_TRANSITION_SLIDE_LEFT:
        setX(fromView, -pf * W);
        setX(toView, W - pf * W);
        drawIfAny(fromView);
        drawIfAny(toView);
        break;
    case VIEW_TRANSITION_SLIDE_UP:
        setY(fromView, -pf * H);
        setY(toView, H - pf * H);
        drawIfAny(fromView);
        drawIfAny(toView);
        break;
    case VIEW_TRANSITION_SLIDE_DOWN:
        setY(fromView, pf * H);
        setY(toView, pf * H - H);
        drawIfAny(fromView);
        drawIfAny(toView);
        break;
    case VIEW_TRANSITION_FADE_BLACK:
    case VIEW_TRANSITION_FADE_WHITE: {
        View* shown = fromView;
        if (p >= 0.5) {
            shown = toView;
            // The midpoint: the next tick advances the clock by the fixed phase step only.
            if (transitionPhase == 1)
                transitionPhase = 2;
        }
        drawIfAny(shown);
        // View::draw switches blending off when it ends, so the overlay needs it on again.
        glEnable(GL_BLEND);
        glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The overlay's alpha is 1 - a: at p 0, 0.25, 0.5 and 1 it is 0, 0.5, 1 and 0, so the
        // views swap while it covers them fully. When a controller shows its active view again,
        // both sides are the same view and the overlay starts full and just clears: 0.75 at p
        // 0.25.
        const double a = toView != fromView ? std::fabs(1.0 - 2.0 * p) : p;
        const float c = viewTransition == VIEW_TRANSITION_FADE_BLACK ? 0.0f : 1.0f;
        if (overlay) {
            overlay->color = RGBAColor{c, c, c, static_cast<float>(1.0 - a)};
            overlay->draw();
        }
        break;
    }
    case VIEW_TRANSITION_CROSSFADE:
        setColor(fromView, 1, 1, 1, 1 - pf);
        setColor(toView, 1, 1, 1, pf);
        glEnable(GL_BLEND);
        glCalls.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawIfAny(fromView);
        drawIfAny(toView);
        break;
    case VIEW_TRANSITION_NONE:
        drawIfAny(toView);
        break;
    default:
        break;
    }
    // performDraw called this before setDefaultRealProjection above changed the projection, so it
    // is repeated for what is drawn next, such as the frame rate.
    applyLandscape();
}
