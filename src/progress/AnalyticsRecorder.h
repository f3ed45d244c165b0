#pragma once
// The desktop's analytics clients: each event a client takes is one JSON line in
// "<cache>/analytics.jsonl":
//   {"t":MS,"client":1|2,"event":NAME,"params":{...}}
// with the parameters' keys sorted, numbers as JSON numbers and everything else as text. Past
// 1 MiB the file becomes "analytics.jsonl.1" (replacing the one before) and a new one starts.
// A failed write loses the event, said once on stderr. Main thread only.
#include <string>

class YDictionary;
class YString;

namespace AnalyticsRecorder {

constexpr long ROTATE_BYTES = 1L << 20;

// The line of one event, without its line break.
std::string jsonLine(double timeMs, int client, YString* name, YDictionary* params);
// Appends the event of `client` (1 or 2) to the file, at the wall clock's time.
void record(int client, YString* name, YDictionary* params);
std::string path();

} // namespace AnalyticsRecorder
