// Touch scripts given on the command line: the parser, then the player over every frame.
#include "FuzzSupport.h"

#include "platform/host/TouchScript.h"

namespace {

class Listener : public platform::PointerListener {
public:
    void pointersChanged(platform::PointerPhase, const platform::Pointer* pointers, int count) override
    {
        for (int i = 0; i < count; ++i)
            sum += pointers[i].x + pointers[i].y;
    }
    float sum = 0;
};

} // namespace

void fuzzSeeds(std::vector<std::string>& seeds)
{
    seeds = {
        "# a tap and a swipe\n10 down 100 200\n\n3, down, 1.5, 2.5, 1   # a second finger\n10 up 100 200\n"
        "4 move 3 4 1\r\n",
        "0 down 0 0\n1 move 10 10\n2 move 20 20\n3 up 20 20\n",
        "5 down 1e3 2.5e2 7\n5 down 3 4 8\n6 up 3 4 8\n6 up 1 1 7\n",
        "1 press 2 3\n",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<platform::ScriptedTouch> touches;
    std::string error;
    if (platform::parseTouchScript(std::string(reinterpret_cast<const char*>(data), size), touches, error)) {
        // Frames far apart would only make the loop long: play the frames the script names.
        platform::TouchScriptPlayer player(touches);
        Listener listener;
        for (const platform::ScriptedTouch& touch : touches)
            player.play(touch.frame, &listener, 2.0f);
    }
    fuzz::endOfInput();
    return 0;
}
