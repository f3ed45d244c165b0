#pragma once
// System alerts on the desktop: alerts wait in a queue until they are answered. A window that shows
// them follows the queue through setObserver and answers the front one when the player presses a
// button; tests answer them directly. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace system {

struct Alert {
    int id = 0; // given by Alerts::show
    std::string title;
    std::string message;
    std::vector<std::string> buttons; // button 0 is the cancel button
    bool textInput = false;
    // Called once with the pressed button's index and, for a text-input alert, the text typed.
    std::function<void(int button, const std::string& text)> onAnswer;
};

namespace Alerts {

// Queues the alert and returns its id.
int show(Alert alert);
// The alerts waiting for an answer, oldest first.
std::vector<Alert> pending();
// Answers the oldest alert: removes it and runs its callback. False when none waits or the button
// does not exist.
bool answer(int button, const std::string& text = std::string());
// Drops every waiting alert without running a callback.
void clear();
// Called with each alert as it is queued (the window redraws); null for none.
void setObserver(std::function<void(const Alert&)> observer);

} // namespace Alerts
} // namespace system
} // namespace platform
