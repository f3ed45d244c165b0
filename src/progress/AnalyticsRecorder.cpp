/*
 * Writes analytics events to a local file as JSON lines. record() has jsonLine() build the text,
 * moves a file aside that would outgrow its limit, then opens, appends and closes for that one
 * line, so no descriptor stays open between events. jsonLine() touches no file; the sender queues
 * its lines too, so both files hold the same form.
 */
#include "progress/AnalyticsRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "framework/YDictionary.h"
#include "framework/YNumber.h"
#include "framework/YString.h"
#include "framework/YValuable.h"
#include "framework/native/DateTime.h"
#include "platform/storage/Paths.h"

namespace AnalyticsRecorder {

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string number(YNumber* n)
{
    if (n->isInteger())
        return std::to_string(n->int64Value());
    const double d = n->doubleValue();
    // JSON has no NaN or infinity.
    if (!std::isfinite(d))
        return "null";
    // 17 significant digits bring the same double back when read: 0.1 is written as
    // 0.10000000000000001.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

std::string valueOf(YObject* object)
{
    // Numbers are tried first, to be written bare; a null object or one without text ends as null.
    if (YNumber* n = dynamic_cast<YNumber*>(object))
        return number(n);
    YValuable* v = dynamic_cast<YValuable*>(object);
    YString* text = v ? v->YStringValue() : nullptr;
    return text ? quoted(text->asUtf8()) : "null";
}

bool reportedFailure = false;

void sayFailureOnce(const std::string& file)
{
    if (!reportedFailure)
        std::fprintf(stderr, "wumpet: cannot record analytics events in %s (%s)\n", file.c_str(), std::strerror(errno));
    reportedFailure = true;
}

} // namespace

std::string path()
{
    return platform::storage::cacheDir() + "/analytics.jsonl";
}

std::string jsonLine(double timeMs, int client, YString* name, YDictionary* params)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (YDictionary::KeyValuePair* p = params ? params->firstPair() : nullptr; p; p = p->next) {
        YValuable* k = dynamic_cast<YValuable*>(p->key);
        YString* keyText = k ? k->YStringValue() : nullptr;
        pairs.emplace_back(keyText ? keyText->asUtf8() : std::string(), valueOf(p->object));
    }
    // Sorted so that the line does not depend on the dictionary's own order.
    std::sort(pairs.begin(), pairs.end());
    char head[64];
    // Truncated first because %.0f rounds: 1234.9 gives 1234, not 1235. The sender accepts only
    // digits here.
    std::snprintf(head, sizeof head, "{\"t\":%.0f,\"client\":%d,\"event\":", std::trunc(timeMs), client);
    std::string line = head + quoted(name ? name->asUtf8() : std::string()) + ",\"params\":{";
    for (size_t i = 0; i < pairs.size(); i++) {
        if (i)
            line += ",";
        line += quoted(pairs[i].first) + ":" + pairs[i].second;
    }
    return line + "}}";
}

void record(int client, YString* name, YDictionary* params)
{
    const std::string file = path();
    const std::string line = jsonLine(YNative::DateTime::getAsDoubleMSec(), client, name, params) + "\n";
    platform::storage::makeDirs(platform::storage::cacheDir());
    struct stat st;
    // An empty file is not moved, so a line longer than the limit still gets written. With
    // 1,048,500 bytes present, a 76-byte line fits and a 77-byte one rotates.
    if (stat(file.c_str(), &st) == 0 && st.st_size > 0 &&
        st.st_size + static_cast<off_t>(line.size()) > static_cast<off_t>(ROTATE_BYTES)) {
        if (std::rename(file.c_str(), (file + ".1").c_str()) != 0) {
            sayFailureOnce(file);
            return;
        }
    }
    int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        sayFailureOnce(file);
        return;
    }
    // One write per line: a killed run leaves whole lines, at most the last one cut.
    ssize_t written = write(fd, line.data(), line.size());
    if (written != static_cast<ssize_t>(line.size()))
        sayFailureOnce(file);
    close(fd);
}

} // namespace AnalyticsRecorder
