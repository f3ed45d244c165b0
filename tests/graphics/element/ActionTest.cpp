/*
 * Sends named commands to a plain element through handleAction and checks both the returned flag
 * and the element afterwards. The result tells whether the name is known, not whether anything
 * changed: a delay or a timeline index that names nothing still returns true, while an unknown
 * name returns false. The last test ties the global name strings to the literal texts used in the
 * others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "framework/YString.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/BaseElement.h"

namespace {

// Takes the name as text instead of using the ACTION_ globals, so the tests pin the exact
// spelling.
ActionData action(const char* name, float param, float subParam, float subParam2 = 0)
{
    return ActionData{YString::createWithAscii(name, -1), param, subParam, subParam2, 0};
}

TEST(ElementActions, NamedCommandsChangeTheElement)
{
    const struct {
        const char* what;
        ActionData data;
        // Receives the element after the action and tells whether it ended up as expected.
        std::function<bool(BaseElement*)> holds;
    } cases[] = {
        // Flags read subParam, not param.
        {"AC_SV hides", action("AC_SV", 1, 0), [](BaseElement* e) { return !e->visible; }},
        {"AC_SV shows", action("AC_SV", 0, 1), [](BaseElement* e) { return e->visible; }},
        {"AC_SU", action("AC_SU", 1, 0), [](BaseElement* e) { return !e->updateable && e->visible; }},
        {"AC_ST keeps other bits", action("AC_ST", 1, 0),
         [](BaseElement* e) { return e->touchMode == YTOUCH_CHILDREN_ZONE; }},
        {"AC_SE", action("AC_SE", 1, 0),
         [](BaseElement* e) { return !e->visible && !e->updateable && !e->getTouchModeValue(YTOUCH_TOUCHABLE); }},
        {"AC_SAP", action("AC_SAP", 12, 34),
         [](BaseElement* e) { return e->anchor == CUSTOM && e->anchorX == 12 && e->anchorY == 34; }},
        {"AC_SRC", action("AC_SRC", -5, 6),
         [](BaseElement* e) { return e->rotationCenterX == -5 && e->rotationCenterY == 6; }},
        {"AC_D does nothing", action("AC_D", 1, 1), [](BaseElement* e) { return e->isEnabled(); }},
    };
    for (const auto& c : cases) {
        // A new element for each row, so a flag cleared by one command cannot affect the next.
        // AC_ST with subParam 0, for example, must leave YTOUCH_CHILDREN_ZONE as the whole
        // touchMode.
        BaseElement* e = BaseElement::create();
        EXPECT_TRUE(e->handleAction(c.data)) << c.what;
        EXPECT_TRUE(c.holds(e)) << c.what;
    }
}

TEST(ElementActions, UnknownNamesAreRefusedAndChangeNothing)
{
    // Shared by all the refused actions, so the checks after the loop cover their combined effect.
    // Names are case-sensitive: "ac_sv" with subParam 0 would hide the element if it were
    // accepted. A null name has to be refused too.
    BaseElement* e = BaseElement::create();
    const ActionData unknown[] = {
        action("AC_SDQ", 7, 0), // an image's command, not a plain element's
        action("ac_sv", 0, 0),
        action("", 0, 0),
        ActionData{nullptr, 0, 0, 0, 0},
    };
    for (const ActionData& d : unknown)
        EXPECT_FALSE(e->handleAction(d));
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(LEFT | TOP, e->anchor);
}

TEST(ElementActions, TimelineCommandsWithBadIndicesAreHarmless)
{
    // Indices from a damaged element file: negative, huge or not a number.
    BaseElement* e = BaseElement::create();
    // The element has no timelines, so even the modest index 3 is out of range.
    const char* names[] = {"AC_PLT", "AC_PAT", "AC_STT", "AC_JTF"};
    // Converting NaN or 1e30 to int is undefined behaviour in C++, so the range has to be checked
    // on the float before the cast.
    const float values[] = {-1, 3, 1e30f, NAN};
    for (const char* name : names) {
        // The value goes into all three parameters because the jump command takes its timeline
        // from param and the others take theirs from subParam.
        for (float v : values)
            EXPECT_TRUE(e->handleAction(action(name, v, v, v))) << name << " " << v;
    }
}

TEST(ElementActions, NamesAreTheGlobalStrings)
{
    const struct {
        YString* global;
        const char* text;
    } names[] = {
        {ACTION_SET_VISIBLE, "AC_SV"},        {ACTION_SET_UPDATEABLE, "AC_SU"},
        {ACTION_SET_TOUCHABLE, "AC_ST"},      {ACTION_SET_ENABLED, "AC_SE"},
        {ACTION_PLAY_TIMELINE, "AC_PLT"},     {ACTION_PAUSE_TIMELINE, "AC_PAT"},
        {ACTION_STOP_TIMELINE, "AC_STT"},     {ACTION_JUMP_TO_TIMELINE_FRAME, "AC_JTF"},
        {ACTION_DELAY, "AC_D"},               {ACTION_SET_ANCHOR, "AC_SAP"},
        {ACTION_SET_ROTATION_CENTER, "AC_SRC"}, {CENTER_STR, "CENTER"},
    };
    for (const auto& n : names) {
        // Asserted rather than expected, because the next line dereferences the pointer.
        ASSERT_NE(nullptr, n.global) << n.text;
        EXPECT_EQ(n.text, n.global->asUtf8());
    }
}

} // namespace
