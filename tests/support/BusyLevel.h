#pragma once
// The heaviest fixture level of the benchmarks: both creatures with their animation trees, two
// candies and two disco balls on ropes and chains, the rope joining the candies, auto-grabs,
// stars on paths, and every gadget kind. The candies hang apart from the mouths and the gadgets
// and swing, so the level never ends and every stage runs. Header only.
#include <string>
#include <vector>

#include "game/ResourceIds.h"
#include "support/GlobalServices.h"
#include "support/LevelArt.h"
#include "support/TestElementTrees.h"
#include "support/TestResources.h"

namespace testsupport {

inline const char* const BUSY_LEVEL =
    "<level><layer>"
    "<map width=\"320\" height=\"480\"/>"
    "<target targetType=\"basic\" x=\"260\" y=\"420\"/>"
    "<target targetType=\"special\" x=\"40\" y=\"420\"/>"
    "<candy candyNumber=\"first\" x=\"120\" y=\"170\"/>"
    "<candy candyNumber=\"second\" x=\"200\" y=\"190\"/>"
    "<discoball ballNumber=\"first\" x=\"60\" y=\"120\"/>"
    "<discoball ballNumber=\"second\" x=\"270\" y=\"110\"/>"
    "<grab x=\"80\" y=\"40\" radius=\"-1\" length=\"90\" candyNumber=\"first\"/>"
    "<grab x=\"160\" y=\"30\" radius=\"-1\" length=\"110\" candyNumber=\"first\" breakable=\"false\"/>"
    "<grab x=\"230\" y=\"60\" radius=\"-1\" length=\"80\" candyNumber=\"second\"/>"
    "<grab x=\"300\" y=\"40\" radius=\"-1\" length=\"140\" candyNumber=\"second\"/>"
    "<grab x=\"30\" y=\"30\" radius=\"-1\" length=\"60\" disco=\"true\" candyNumber=\"first\"/>"
    "<grab x=\"290\" y=\"20\" radius=\"-1\" length=\"60\" disco=\"true\" candyNumber=\"second\"/>"
    "<grab x=\"160\" y=\"330\" radius=\"30\"/>"
    "<grab x=\"20\" y=\"250\" radius=\"30\"/>"
    "<star x=\"100\" y=\"290\" path=\"RC20\" moveSpeed=\"30\"/>"
    "<star x=\"160\" y=\"250\" path=\"RA24\" moveSpeed=\"20\"/>"
    "<star x=\"220\" y=\"300\"/>"
    // Every gadget kind, clear of the candies' swing: bombs and an axe hanging on ropes, a rocket
    // beside the axe, socks, spikes, a bouncer, a fan, a bubble, a snail, a pump, a clock, a shield
    // trigger, a hidden element, a laser along the bottom and low water.
    "<bomb bombNumber=\"first\" x=\"300\" y=\"250\"/>"
    "<bomb bombNumber=\"second\" x=\"230\" y=\"320\"/>"
    "<axe axeNumber=\"first\" x=\"60\" y=\"330\"/>"
    "<grab x=\"300\" y=\"200\" radius=\"-1\" length=\"50\" bombed=\"true\" candyNumber=\"first\"/>"
    "<grab x=\"250\" y=\"260\" radius=\"-1\" length=\"60\" bombed=\"true\" candyNumber=\"second\"/>"
    "<grab x=\"40\" y=\"280\" radius=\"-1\" length=\"60\" axed=\"true\" candyNumber=\"first\"/>"
    "<rocket x=\"60\" y=\"300\" angle=\"90\" impulse=\"60\" time=\"-1\"/>"
    "<sock x=\"20\" y=\"420\" angle=\"-90\" group=\"1\"/>"
    "<sock x=\"300\" y=\"420\" angle=\"-90\" group=\"1\" path=\"RC20\" moveSpeed=\"20\"/>"
    "<spike1 x=\"100\" y=\"470\" size=\"1\" angle=\"0\" path=\"RA20\" moveSpeed=\"20\"/>"
    "<spike2 x=\"230\" y=\"470\" size=\"2\" angle=\"0\"/>"
    "<bouncer1 x=\"160\" y=\"460\" size=\"1\" angle=\"0\" path=\"RC20\" moveSpeed=\"20\"/>"
    "<fan x=\"300\" y=\"470\" angle=\"0\" angleLength=\"60\" length=\"60\"/>"
    "<bubble x=\"20\" y=\"380\"/>"
    "<snail x=\"300\" y=\"380\"/>"
    "<pump x=\"20\" y=\"460\" angle=\"0\"/>"
    "<clock x=\"160\" y=\"470\"/>"
    "<shieldTrigger x=\"300\" y=\"20\"/>"
    "<hiddenElement x=\"160\" y=\"420\" path=\"RC20\" moveSpeed=\"20\"/>"
    "<laser x=\"0\" y=\"478\" angle=\"90\"/>"
    "<gameDesign candiesConnected=\"true\" candiesConnectedLength=\"60\" chatAllowedAboutBasicWumpet=\"left\" water=\"10\"/>"
    "</layer></level>";

// The creatures' animation packs and the ancestor's look as the element files shape them: one
// part a scene, each scene a second.
inline TestResources* busyResources(GlobalServices& services)
{
    TestResources* r = services.setResourceMgr(TestResources::alloc());
    // The level's art at the sizes of the real art: the gadgets' boxes and segments follow it.
    installLevelArt(r);
    auto tree = [](int scenes) {
        std::vector<int> all;
        for (int k = 0; k < scenes; k++)
            all.push_back(k);
        TreeDef def;
        def.sceneLengths = std::vector<float>(size_t(scenes), 1.0f);
        def.parts = {{"body", RGBAColor{0, 0.6f, 0, 1}, Rectangle{0, 0, 40, 40}, all}};
        return buildElementTree(def);
    };
    for (int id : {SET_FX_WUMPET_ORIGINAL, SET_FX_WUMPET_HAT, SET_FX_WUMPET_HALLOWEEN_HAT})
        r->add(id, RES_TYPE_ELEMENT, tree(28));
    r->add(185, RES_TYPE_ELEMENT, tree(10));
    return r;
}

} // namespace testsupport
