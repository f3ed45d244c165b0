/*
 * Keeps analytics lines until a server has accepted them, in memory and in a pending file that
 * survives a restart. add() queues and appends a line, update() posts each client's whole backlog
 * as one JSON array at intervals, and accepted() removes just what that post contained; flush()
 * does one such round within a time budget. A failed post changes nothing, so its lines go out
 * again later and may arrive twice. lines_, bytes_ and the file have to change together, and add()
 * takes nothing until active() holds and the client has a credential.
 */
#include "progress/AnalyticsSender.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "framework/YDictionary.h"
#include "framework/native/DateTime.h"
#include "platform/net/AnswerQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServiceAddress.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "progress/AnalyticsEvents.h"
#include "progress/AnalyticsRecorder.h"

// One of the two clients: its events become the recorder's lines, handed to the sender.
class SendingClient : public AnalyticsClient {
public:
    // The owner holds both clients in clients_, so this bare pointer stays valid for as long as
    // they exist.
    SendingClient(AnalyticsSender* owner, int number) : owner_(owner), number_(number) {}
    void start(const std::string& credential) override { owner_->setCredential(number_, credential); }
    void logEvent(YString* name, YDictionary* params) override
    {
        // The second client's own super-properties go with each of its events.
        YDictionary* sent = number_ == 2 ? AnalyticsEvents::withSuperProperties(params) : params;
        owner_->add(number_, AnalyticsRecorder::jsonLine(YNative::DateTime::getAsDoubleMSec(), number_, name, sent));
    }

private:
    AnalyticsSender* owner_;
    int number_;
};

namespace {

bool acceptedAnswer(const platform::net::HttpResponse& response)
{
    return response.ok && response.status >= 200 && response.status < 300;
}

// A strict reader of one JSON text (RFC 8259, UTF-8), which says only whether the text is one:
// a line kept for sending goes into an array as it stands, so one that is not JSON would spoil
// every post of its client.
class JsonCheck {
public:
    explicit JsonCheck(const std::string& text) : s_(text) {}

    bool whole()
    {
        // Anything left after the one value fails the text: `{} x` stops at index 3 of 4.
        return value(0) && (space(), i_ == s_.size());
    }

private:
    // Far deeper than any line the recorder writes (two levels), and a bound on the recursion.
    static constexpr int MAX_DEPTH = 32;

    // Each reader below starts with i_ on its first character and leaves it just past its last.
    // After a failure i_ means nothing, as the whole check ends.
    bool value(int depth)
    {
        space();
        if (i_ >= s_.size())
            return false;
        switch (s_[i_]) {
        case '{':
            return members(depth + 1, '}', true);
        case '[':
            return members(depth + 1, ']', false);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }
    // An object's members or an array's elements, from the opening bracket on.
    bool members(int depth, char close, bool keyed)
    {
        // The outermost bracket has depth 1, so 32 nested levels pass and the 33rd is refused.
        if (depth > MAX_DEPTH)
            return false;
        ++i_;
        space();
        // Only an empty pair may close here: past a comma the loop demands another member, so
        // `[1,]` fails.
        if (peek(close))
            return ++i_, true;
        while (true) {
            if (keyed) {
                space();
                if (!peek('"') || !string())
                    return false;
                space();
                if (!peek(':'))
                    return false;
                ++i_;
            }
            if (!value(depth))
                return false;
            space();
            if (peek(close))
                return ++i_, true;
            if (!peek(','))
                return false;
            ++i_;
        }
    }
    bool string()
    {
        ++i_;
        while (i_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"')
                return ++i_, true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++i_ >= s_.size())
                    return false;
                const char e = s_[i_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k, ++i_)
                        if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_])))
                            return false;
                } else if (std::strchr("\"\\/bfnrt", e) == nullptr || e == '\0') {
                    // strchr also finds the terminating zero of its list, so a zero byte needs a
                    // test of its own.
                    return false;
                }
            } else if (c < 0x80) {
                ++i_;
            } else if (!utf8Sequence()) {
                return false;
            }
        }
        return false;
    }
    // One multi-byte UTF-8 character: no overlong form, no surrogate, nothing past U+10FFFF.
    bool utf8Sequence()
    {
        const unsigned char c = static_cast<unsigned char>(s_[i_]);
        int extra;
        unsigned lowest, code;
        // Lead bytes 0xc0 and 0xc1 could only begin overlong forms, and those above 0xf4 only code
        // points past the limit, so none of them has a branch.
        if (c >= 0xc2 && c <= 0xdf) {
            extra = 1, lowest = 0x80, code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2, lowest = 0x800, code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3, lowest = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (s_.size() - i_ <= static_cast<size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char t = static_cast<unsigned char>(s_[i_ + k]);
            if ((t & 0xc0) != 0x80)
                return false;
            // Each trailing byte adds six bits: e2 82 ac goes from 0x2 over 0x82 to 0x20ac, which
            // is above the lowest value 0x800 and so valid.
            code = code << 6 | (t & 0x3f);
        }
        // The lead byte ranges still let through e0 80 80 (0, overlong), ed a0 80 (0xd800, a
        // surrogate) and f4 90 80 80 (0x110000, too high).
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i_ += extra + 1;
        return true;
    }
    bool number()
    {
        const size_t start = i_;
        if (peek('-'))
            ++i_;
        // After a leading zero no further digit is taken, so `01` is read as 0 and the leftover 1
        // fails in the caller.
        if (peek('0')) {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        if (peek('.')) {
            ++i_;
            if (!digits())
                return false;
        }
        if (peek('e') || peek('E')) {
            ++i_;
            if (peek('+') || peek('-'))
                ++i_;
            if (!digits())
                return false;
        }
        return i_ > start;
    }
    bool digits()
    {
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
            ++i_;
        return i_ > start;
    }
    bool word(const char* w)
    {
        const size_t n = std::strlen(w);
        if (s_.compare(i_, n, w) != 0)
            return false;
        i_ += n;
        return true;
    }
    bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
    void space()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }

    const std::string& s_;
    size_t i_ = 0;
};

// The client of a recorded line, 0 when the text is no such line: {"t":MS,"client":N,"event":...}
int clientOfLine(const std::string& line)
{
    // sizeof counts the literal's closing zero, hence each - 1. In
    // {"t":5,"client":2,"event":"a","params":{}} the digits start at index 5, the client number
    // stands at 16, and 2 comes back.
    static const char head[] = "{\"t\":";
    if (line.size() < 2 || line.compare(0, sizeof head - 1, head) != 0 || line.back() != '}')
        return 0;
    size_t i = sizeof head - 1;
    const size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    static const char client[] = ",\"client\":";
    if (i == digits || line.compare(i, sizeof client - 1, client) != 0)
        return 0;
    i += sizeof client - 1;
    if (i >= line.size() || (line[i] != '1' && line[i] != '2'))
        return 0;
    const int number = line[i] - '0';
    static const char event[] = ",\"event\":\"";
    if (line.compare(i + 1, sizeof event - 1, event) != 0)
        return 0;
    // The recorder escapes every control character: a raw one means the file was damaged.
    for (unsigned char c : line)
        if (c < 0x20)
            return 0;
    // So does any line that is not JSON: posted in its client's array it would spoil every post.
    if (!JsonCheck(line).whole())
        return 0;
    return number;
}

void sayOnce(bool& said, const char* what)
{
    if (!said)
        std::fprintf(stderr, "wumpet: analytics: %s (%s)\n", what, std::strerror(errno));
    said = true;
}

// Shared by add() and writePending(), so a full disk is reported once and not per event.
bool writeFailureSaid = false;

} // namespace

AnalyticsSender::AnalyticsSender()
    : clock([] {
          // Monotonic seconds, so a changed wall clock can't stretch or skip the wait in update().
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      })
{
    clients_[0].reset(new SendingClient(this, 1));
    clients_[1].reset(new SendingClient(this, 2));
}

// The answer callbacks in post() capture `this`, so each request under way is cancelled before the
// sender goes.
AnalyticsSender::~AnalyticsSender()
{
    for (Channel& channel : channels_)
        if (channel.inFlightId)
            platform::net::answerQueue().cancel(channel.inFlightId);
}

AnalyticsSender& AnalyticsSender::shared()
{
    static AnalyticsSender* sender = new AnalyticsSender(); // lives as long as the process
    return *sender;
}

std::string AnalyticsSender::pendingPath()
{
    return platform::storage::cacheDir() + "/analytics-pending.jsonl";
}

// Returns whether sending is on. The queue in memory is emptied first, even for a URL that is then
// refused; the pending file stays as it was in that case.
bool AnalyticsSender::start(const std::string& url)
{
    url_.clear();
    lines_.clear();
    bytes_ = 0;
    if (url.empty() || !platform::net::serviceAddressUsable("ANALYTICS_URL", url, true))
        return false;
    url_ = url;
    readPending();
    return true;
}

AnalyticsClient* AnalyticsSender::client(int number)
{
    return number == 1 || number == 2 ? clients_[number - 1].get() : nullptr;
}

void AnalyticsSender::setCredential(int client, const std::string& credential)
{
    channels_[client - 1].credential = credential;
}

// Rebuilds the queue from the file, and rewrites the file if some of it was not kept. lines_ and
// bytes_ must be empty on entry, as start() leaves them.
void AnalyticsSender::readPending()
{
    std::string bytes;
    if (!platform::storage::readWholeFile(pendingPath(), bytes))
        return;
    size_t start = 0;
    bool dropped = false;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without its break was cut by a killed run.
        if (end == std::string::npos) {
            dropped = true;
            break;
        }
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const int client = clientOfLine(line);
        if (!client) {
            dropped = true;
            continue;
        }
        // The + 1 is the line break, so bytes_ counts what the file holds. It is added before the
        // move below empties `line`.
        bytes_ += line.size() + 1;
        lines_.push_back(Line{nextSeq_++, client, std::move(line)});
    }
    // The oldest lines go first. A bytes_ above 0 means that a line is queued, so front() is
    // valid.
    while (bytes_ > PENDING_CAP_BYTES) {
        bytes_ -= lines_.front().text.size() + 1;
        lines_.pop_front();
        dropped = true;
    }
    // Without the rewrite, the next append would join a cut last line, and both would be lost at
    // the following start.
    if (dropped)
        writePending();
}

void AnalyticsSender::writePending()
{
    std::string bytes;
    bytes.reserve(bytes_);
    for (const Line& line : lines_)
        bytes += line.text + "\n";
    platform::storage::makeDirs(platform::storage::cacheDir());
    if (!platform::storage::writeFileAtomically(pendingPath(), bytes))
        sayOnce(writeFailureSaid, "cannot keep the lines still to send");
}

void AnalyticsSender::add(int client, const std::string& line)
{
    if (!active() || (client != 1 && client != 2) || channels_[client - 1].credential.empty())
        return;
    // A line too big by itself is refused up front; once queued, it would push out every other
    // line and then itself.
    const size_t size = line.size() + 1;
    if (size > PENDING_CAP_BYTES)
        return;
    lines_.push_back(Line{nextSeq_++, client, line});
    bytes_ += size;
    // Dropping old lines changes the start of the file, so it is rewritten whole, with the new
    // line already in it.
    if (bytes_ > PENDING_CAP_BYTES) {
        while (bytes_ > PENDING_CAP_BYTES) {
            bytes_ -= lines_.front().text.size() + 1;
            lines_.pop_front();
        }
        writePending();
        return;
    }
    platform::storage::makeDirs(platform::storage::cacheDir());
    const std::string file = pendingPath();
    const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    const std::string text = line + "\n";
    // One write per line: a killed run leaves whole lines, at most the last one cut.
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        sayOnce(writeFailureSaid, "cannot keep the lines still to send");
    if (fd >= 0)
        close(fd);
}

// Joins the client's lines into one array and puts the sequence number of the newest in `last`. 0
// there means that no line was found, so sequence numbers have to start above 0.
std::string AnalyticsSender::body(int client, uint64_t& last) const
{
    std::string text = "[";
    last = 0;
    for (const Line& line : lines_) {
        if (line.client != client)
            continue;
        if (last)
            text += ",";
        text += line.text;
        last = line.seq;
    }
    return text + "]";
}

void AnalyticsSender::accepted(int client, uint64_t upTo)
{
    const size_t before = lines_.size();
    lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                                [&](const Line& line) {
                                    if (line.client != client || line.seq > upTo)
                                        return false;
                                    // remove_if calls this exactly once per line, so subtracting
                                    // here keeps bytes_ right.
                                    bytes_ -= line.text.size() + 1;
                                    return true;
                                }),
                 lines_.end());
    if (lines_.size() != before)
        writePending();
}

void AnalyticsSender::post(int client)
{
    Channel& channel = channels_[client - 1];
    uint64_t last = 0;
    platform::net::HttpRequest request;
    request.url = url_;
    request.method = "POST";
    request.contentType = "application/json";
    request.body = body(client, last);
    request.headers.emplace_back("Authorization", "Bearer " + channel.credential);
    request.timeoutMs = POST_TIMEOUT_MS;
    // Nothing of this client is queued, so no empty array is sent and inFlightId stays 0.
    if (!last)
        return;
    channel.inFlightId = platform::net::answerQueue().send(request, [this, client, last](
                                                                         const platform::net::HttpResponse& response) {
        // Cleared after a failure too, or update() would wait for this channel forever.
        channels_[client - 1].inFlightId = 0;
        if (acceptedAnswer(response))
            accepted(client, last);
    });
}

void AnalyticsSender::update()
{
    if (!active() || lines_.empty())
        return;
    // A post under way for either client holds back both, so no line is in two posts at once.
    for (const Channel& channel : channels_)
        if (channel.inFlightId)
            return;
    const double now = clock();
    if (lastPost_ >= 0 && now - lastPost_ < SEND_INTERVAL_S)
        return;
    // Set before any answer is known, so a failed post also waits the full interval for its retry.
    lastPost_ = now;
    for (int client = 1; client <= 2; ++client)
        if (!channels_[client - 1].credential.empty())
            post(client);
}

// Sends both backlogs from threads of its own and waits for them here, unlike post(), whose
// answers come through the queue.
void AnalyticsSender::flush(long budgetMs)
{
    if (!active() || lines_.empty())
        return;
    struct Answers {
        std::mutex mutex;
        bool accepted[2] = {false, false};
    };
    // Shared ownership keeps the flags alive for as long as a request's callback holds them.
    auto answers = std::make_shared<Answers>();
    uint64_t upTo[2] = {0, 0};
    platform::net::RequestThreads threads;
    for (int client = 1; client <= 2; ++client) {
        Channel& channel = channels_[client - 1];
        // What is under way is asked again here: the answer could not arrive in time anyway.
        if (channel.inFlightId) {
            platform::net::answerQueue().cancel(channel.inFlightId);
            channel.inFlightId = 0;
        }
        if (channel.credential.empty())
            continue;
        platform::net::HttpRequest request;
        request.url = url_;
        request.method = "POST";
        request.contentType = "application/json";
        request.body = body(client, upTo[client - 1]);
        request.headers.emplace_back("Authorization", "Bearer " + channel.credential);
        request.timeoutMs = budgetMs;
        request.connectTimeoutMs = std::min(budgetMs, request.connectTimeoutMs);
        if (!upTo[client - 1])
            continue;
        threads.send(platform::net::httpClient(), request, [answers, client](platform::net::HttpResponse&& response) {
            std::lock_guard<std::mutex> lock(answers->mutex);
            answers->accepted[client - 1] = acceptedAnswer(response);
        });
    }
    threads.waitUntilIdle(budgetMs);
    threads.shutdown();
    std::lock_guard<std::mutex> lock(answers->mutex);
    // Without an accepting answer in time the flag is still false, so those lines stay queued and
    // in the file.
    for (int client = 1; client <= 2; ++client)
        if (answers->accepted[client - 1])
            accepted(client, upTo[client - 1]);
}

std::vector<std::string> AnalyticsSender::pendingLines() const
{
    std::vector<std::string> texts;
    for (const Line& line : lines_)
        texts.push_back(line.text);
    return texts;
}
