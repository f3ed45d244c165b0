/*
 * Builds level maps as XML text held in memory, so a caller gets a complete document without
 * reading a file. One function collects element strings in a vector, adds the ropes in a loop and
 * wraps the lot in a single level and layer; the other returns a fixed literal. They share no
 * state, and each call returns a fresh string that the caller owns.
 */
#pragma once
// Maps the benchmarks play and draw, written out in code until levels ship with the game.
#include <string>
#include <vector>

namespace benchmaps {

// Every kind the map format knows, each apart; twelve ropes, half of them chains, on the candies,
// a bomb and an axe; the candies joined; water; dotted paths.
inline std::string heaviestMap()
{
    // Each entry must be a complete element with its quotes balanced, because the strings are
    // joined below without escaping or checking.
    std::vector<std::string> o = {
        "<map width=\"320\" height=\"480\"/>",
        "<gameDesign water=\"40\" candiesConnected=\"true\" candiesConnectedLength=\"40\" "
        "drawPathForElement=\"true\"/>",
        "<target targetType=\"basic\" x=\"160\" y=\"380\"/>",
        "<target targetType=\"special\" x=\"260\" y=\"380\"/>",
        "<candy x=\"100\" y=\"160\" candyNumber=\"first\"/>",
        "<candy x=\"220\" y=\"160\" candyNumber=\"second\"/>",
        "<discoball x=\"40\" y=\"300\" ballNumber=\"first\"/>",
        "<bomb x=\"60\" y=\"230\"/>",
        "<axe x=\"260\" y=\"230\"/>",
        "<star x=\"160\" y=\"60\" path=\"40,0\" moveSpeed=\"20\"/>",
        "<star x=\"40\" y=\"120\"/>",
        "<star x=\"280\" y=\"120\" timeout=\"5\"/>",
        "<bubble x=\"160\" y=\"220\"/>",
        "<snail x=\"120\" y=\"300\"/>",
        "<pauseSwitcher x=\"30\" y=\"440\"/>",
        "<p_magnetSwitcher x=\"290\" y=\"440\"/>",
        "<shieldTrigger x=\"200\" y=\"300\"/>",
        "<pump x=\"30\" y=\"360\" angle=\"-90\"/>",
        "<clock x=\"290\" y=\"300\"/>",
        "<fan x=\"160\" y=\"300\" angle=\"0\" angleLength=\"30\" length=\"100\"/>",
        "<rocket x=\"200\" y=\"250\" angle=\"45\" isRotatable=\"true\"/>",
        "<spike1 x=\"60\" y=\"20\" size=\"1\"/>",
        "<spike2 x=\"140\" y=\"30\" size=\"2\" angle=\"20\"/>",
        "<spike3 x=\"240\" y=\"20\" size=\"3\"/>",
        "<spike4 x=\"160\" y=\"110\" size=\"4\" angle=\"-10\"/>",
        "<sock x=\"30\" y=\"200\" group=\"0\"/>",
        "<sock x=\"290\" y=\"200\" group=\"0\" angle=\"180\"/>",
        "<bouncer1 x=\"100\" y=\"340\" size=\"1\"/>",
        "<bouncer2 x=\"220\" y=\"340\" size=\"2\" angle=\"15\"/>",
        "<hiddenElement x=\"280\" y=\"60\"/>",
        "<laser x=\"20\" y=\"60\" angle=\"0\"/>",
        "<snowflake x=\"300\" y=\"20\"/>",
    };
    // Twelve ropes from anchors along the top.
    const char* const held[] = {"candyNumber=\"first\"", "candyNumber=\"second\"",
                                "candyNumber=\"first\" bombed=\"true\"", "candyNumber=\"first\" axed=\"true\""};
    // The index drives several cycles at once. Holders repeat every 4 and lengths every 3, so
    // twelve ropes pair each holder with each length exactly once. Odd ropes are the unbreakable
    // ones, and 4 is even, so these only take the second or the axed holder. For example, i = 5
    // gives x 145, y 70, length 80, the second candy, unbreakable.
    for (int i = 0; i < 12; i++) {
        // Runs from 20 to 295, inside the map's width of 320.
        const int x = 20 + i * 25;
        o.push_back("<grab x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(i % 2 ? 70 : 90) +
                    "\" radius=\"-1\" length=\"" + std::to_string(60 + 10 * (i % 3)) + "\" " + held[i % 4] +
                    (i % 2 ? " breakable=\"false\"" : "") + "/>");
    }
    std::string xml = "<level>\n<layer>\n";
    for (const std::string& line : o)
        xml += line + "\n";
    return xml + "</layer>\n</level>\n";
}

// The same map size and basic target as above, with no candy or rope.
inline std::string creatureOnlyMap()
{
    return "<level><layer><map width=\"320\" height=\"480\"/>"
           "<target targetType=\"basic\" x=\"160\" y=\"380\"/></layer></level>";
}

} // namespace benchmaps
