#pragma once
// The rate-me prompt: asks the player now and then to rate the game. Its counters live in the
// preferences and are reset whenever the application's version changes. Main thread only.
#include <functional>

class YString;

extern YString* const KEY_DONT_ASK;       // "KEY_DONT_ASK": rated or declined for this version
extern YString* const KEY_SHOW_COUNTUP;   // "KEY_SHOW_COUNTUP": chances counted since the reset
extern YString* const KEY_SHOW_EVERY;     // "KEY_REVIEW_COUNTUP": chances between prompts, -1 every one
extern YString* const KEY_RATEME_VERSION; // "KEY_RATEME_VERSION": version the counters belong to

// True while the prompt is on screen.
extern bool inReview;

// Resets the counters when the stored version is not the current one.
void initReviewRequest(int showEvery);
// Whether the prompt is due now; counts one chance.
bool reviewRequestShouldShow();
// Shows the prompt: button 0 laterText, 1 rateText, 2 neverText. The answer is recorded (not saved
// at once) before the callback runs.
void doReviewRequest(YString* title, YString* message, YString* laterText, YString* rateText, YString* neverText,
                     std::function<void(int)> dismissHandler);

class ReviewRequestDelegate {
public:
    // The web page where the player rates that application (the RATE_LINK setting).
    static YString* makeReviewUrlFromAppId(int appId);
};
