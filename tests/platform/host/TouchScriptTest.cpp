/*
 * Checks touch scripts from text to listener calls. Script text is parsed into touches ordered by
 * frame, or refused with a message that names the line; loading from a file adds the file's name
 * to that message. A player then takes the parsed touches and, as it is given rising frame
 * numbers, hands the events that are due to a listener, with pixels turned into points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/TouchScript.h"
#include "support/TempDir.h"

namespace {

using platform::PointerPhase;
using platform::ScriptedTouch;

// Writes each call it gets as one line of text, so a test can compare whole sequences, order
// included.
class Heard : public platform::PointerListener {
public:
    void pointersChanged(PointerPhase phase, const platform::Pointer* p, int count) override
    {
        for (int i = 0; i < count; i++) {
            // Any phase that is neither Began nor Moved is written as "up".
            const char* name = phase == PointerPhase::Began ? "down" : phase == PointerPhase::Moved ? "move" : "up";
            // std::to_string prints a floating-point number with six decimals, which is why the
            // expected lines say "10.000000".
            lines.push_back(std::string(name) + " " + std::to_string(p[i].x) + " " + std::to_string(p[i].y) +
                            " finger " + std::to_string(p[i].id.finger));
        }
    }
    void backKeyPressed() override { lines.push_back("back"); }
    void pageKeyPressed(int direction) override { lines.push_back("page " + std::to_string(direction)); }
    std::vector<std::string> lines;
};

TEST(TouchScript, LinesBecomeTouchesInFrameOrder)
{
    std::vector<ScriptedTouch> touches;
    std::string error;
    // One script with the forms the parser must take: a whole-line comment, a blank line, commas
    // between fields, a comment after the fields, a Windows line ending, and the finger present or
    // left out.
    ASSERT_TRUE(platform::parseTouchScript("# a tap and a swipe\n"
                                           "10 down 100 200\n"
                                           "\n"
                                           "3, down, 1.5, 2.5, 1   # a second finger first\n"
                                           "10 up 100 200\n"
                                           "4 move 3 4 1\r\n",
                                           touches, error))
        << error;
    // Six lines give four touches: the comment and the blank line give none.
    ASSERT_EQ(4u, touches.size());
    // The line for frame 3 comes after one for frame 10, so the touches have been sorted by frame.
    EXPECT_EQ(3, touches[0].frame);
    EXPECT_EQ(1, touches[0].finger);
    EXPECT_EQ(1.5f, touches[0].x);
    EXPECT_EQ(4, touches[1].frame);
    EXPECT_EQ(PointerPhase::Moved, touches[1].phase);
    EXPECT_EQ(PointerPhase::Began, touches[2].phase) << "a frame's events keep the order of their lines";
    EXPECT_EQ(PointerPhase::Ended, touches[3].phase);
    // A line without a finger field means finger 0.
    EXPECT_EQ(0, touches[3].finger);
}

TEST(TouchScript, BadLinesAreRefusedWithTheirLineNumber)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 down 2", "line 1: expected FRAME down|move|up X Y [FINGER], found 3 fields"},
        {"\n1 down 2 3 4 5", "line 2: expected FRAME down|move|up X Y [FINGER], found 6 fields"},
        {"-1 down 2 3", "line 1: the frame \"-1\" is not a whole number from 0 up"},
        {"1.5 down 2 3", "line 1: the frame \"1.5\" is not a whole number from 0 up"},
        {"1 press 2 3", "line 1: \"press\" is not down, move or up"},
        {"1 down x 3", "line 1: the position \"x 3\" is not two numbers of pixels"},
        {"1 down 2 nan", "line 1: the position \"2 nan\" is not two numbers of pixels"},
        {"1 down 2 1e300", "line 1: the position \"2 1e300\" is not two numbers of pixels"},
        {"1 down 2 3 -1", "line 1: the finger \"-1\" is not a whole number from 0 up"},
        {"0 down 1 1\n4 key enter", "line 2: expected FRAME key escape|left|right, the keys a script presses"},
        {"4 key", "line 1: expected FRAME key escape|left|right, the keys a script presses"},
        {"x key escape", "line 1: the frame \"x\" is not a whole number from 0 up"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptedTouch> touches;
        std::string error;
        EXPECT_FALSE(platform::parseTouchScript(c.first, touches, error)) << c.first;
        EXPECT_EQ(c.second, error);
    }
}

TEST(TouchScript, AFileThatCannotBeReadIsAnError)
{
    testsupport::TempDir dir;
    std::vector<ScriptedTouch> touches;
    std::string error;
    EXPECT_FALSE(platform::loadTouchScript(dir.file("missing.txt"), touches, error));
    EXPECT_EQ("cannot read the touch script " + dir.file("missing.txt"), error);
    EXPECT_FALSE(platform::loadTouchScript(dir.path(), touches, error)) << "a folder is not a script";

    ASSERT_TRUE(testsupport::writeFile(dir.file("bad.txt"), "0 down 1 2\n0 tap 1 2\n"));
    EXPECT_FALSE(platform::loadTouchScript(dir.file("bad.txt"), touches, error));
    // The loader puts the path in front of the parser's own message, which keeps its line number.
    EXPECT_EQ("touch script " + dir.file("bad.txt") + ", line 2: \"tap\" is not down, move or up", error);
}

TEST(TouchScript, ThePlayerHandsOnEachFramesEventsInPoints)
{
    std::vector<ScriptedTouch> touches;
    std::string error;
    // Two events share frame 2 and three keys share frame 4, so the order within a frame is tested
    // as well.
    ASSERT_TRUE(platform::parseTouchScript("0 down 20 40\n2 move 30 40\n2 down 8 8 1\n4 key escape\n4 key right\n4 key left\n5 up 30 40\n",
                                           touches, error));
    platform::TouchScriptPlayer player(touches);
    Heard heard;
    // At a scale of 2 pixels to a point, 20 and 40 pixels arrive as 10 and 20 points.
    player.play(0, &heard, 2.0f);
    EXPECT_EQ(std::vector<std::string>{"down 10.000000 20.000000 finger 0"}, heard.lines);
    heard.lines.clear();
    player.play(1, &heard, 2.0f);
    EXPECT_TRUE(heard.lines.empty());
    // Frame 2 was never played by itself; its two events come out here, once, in script order.
    player.play(3, &heard, 2.0f);
    EXPECT_EQ((std::vector<std::string>{"move 15.000000 20.000000 finger 0", "down 4.000000 4.000000 finger 1"}),
              heard.lines)
        << "a frame that was skipped still plays its events";
    // The events of frames 4 and 5 are still to come.
    EXPECT_FALSE(player.finished());
    heard.lines.clear();
    player.play(4, &heard, 2.0f);
    // Escape arrives as the back key, right as page 1 and left as page -1.
    EXPECT_EQ((std::vector<std::string>{"back", "page 1", "page -1"}), heard.lines);
    player.play(5, &heard, 2.0f);
    EXPECT_TRUE(player.finished());
}

} // namespace
