#pragma once
// `--trace`: one line on stdout for each thing a user of the game could see (a screen, a view
// taking taps, a popup, an analytics event), so that checks and touch scripts can follow a headless
// run. Off unless the program turns it on; lines are whole and flushed, from any thread.
#include <functional>
#include <string>

namespace platform {
namespace trace {

void setEnabled(bool enabled);
// A new run's trace: the last screen said is forgotten, so that a run says its first screen even
// when the run before it in this process ended on the same one.
void startOver();
bool enabled();
// Says `text` as one line when tracing is on; nothing otherwise.
void line(const std::string& text);
// `screen NAME`, unless the last screen line said the same name. A `screen …` line given to line()
// counts as said too, and is itself dropped when it repeats the last one: a user sees a change of
// screen once, whoever reports it.
void screen(const std::string& name);
// How many screen lines have been said so far.
unsigned long screenCount();
// Tests take the lines instead of stdout; an empty sink gives them back to stdout. Either way the
// last screen said is forgotten.
void setSink(std::function<void(const std::string&)> sink);

} // namespace trace
} // namespace platform
