#pragma once
// ChallengeStatusPopup: the active challenge's title, description, state, time left and end date,
// with buttons to start it again (3) and to cancel it (2) unless it is won; 0 closes it. Built
// once from the state at opening. Main thread only.
#include <string>
#include <vector>

#include "graphics/widgets/VRLPopup.h"

class Challenge;

class ChallengeStatusPopup : public VRLPopup {
public:
    Y_OBJECT_ALLOC(ChallengeStatusPopup)

    static const char* const elementName;
    enum { BUTTON_CLOSE = 0, BUTTON_CANCEL = 2, BUTTON_RESTART = 3 };

    // One state line: string (363 << 16) + index, formatted with `argument` when it has one.
    struct Line {
        int string;
        std::string argument; // empty: the string as it stands
        bool operator==(const Line& other) const { return string == other.string && argument == other.argument; }
    };
    // The state lines of a challenge: won, lost, or its percent with the time left (none without a
    // limit).
    static std::vector<Line> stateLines(Challenge* challenge);

    // Autoreleased; the frame's height comes from the content, not the argument.
    static ChallengeStatusPopup* createWithDefaultHeight();
    ChallengeStatusPopup* initWithHeight(float height) override;
    using VRLPopup::initWithHeight;
    void onButtonPressed(int id) override;
};
