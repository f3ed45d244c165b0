#pragma once
// Sends the analytics clients' lines to the configured ANALYTICS_URL. Each client (1 or 2) is an
// AnalyticsClient that hands the sender the same JSON line the recorder writes; the lines wait in
// "<cache>/analytics-pending.jsonl" until the server accepts them (a 2xx status), at most 1 MiB of
// them, the oldest dropped first. A client's lines go as one JSON array in one POST, its key or
// token in an "Authorization: Bearer" header (never in the address, never printed), at most once
// a minute and once more at quit, when the program waits for the answers at most 2 s. A failed
// post keeps its lines for the next one.
//
// The address must be allowed to carry the player's data (platform/net/ServiceAddress.h): the
// lines hold the device's digest and progress. Without a usable address nothing is sent and no
// pending file is kept. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AnalyticsClient;

class AnalyticsSender {
public:
    static constexpr size_t PENDING_CAP_BYTES = 1u << 20;
    static constexpr double SEND_INTERVAL_S = 60.0;
    static constexpr long QUIT_WAIT_MS = 2000;
    static constexpr long POST_TIMEOUT_MS = 30000;

    AnalyticsSender();
    ~AnalyticsSender();
    AnalyticsSender(const AnalyticsSender&) = delete;
    AnalyticsSender& operator=(const AnalyticsSender&) = delete;

    // The program's sender.
    static AnalyticsSender& shared();
    static std::string pendingPath();

    // Takes the address and reads the lines left waiting by an earlier run (lines that are not
    // such lines, or not JSON, are dropped: each would spoil every post of its client). False,
    // said once on stderr, for an address that may not be used; an empty one is simply no sending.
    bool start(const std::string& url);
    bool active() const { return !url_.empty(); }
    // The client for 1 or 2, to install in AnalyticsEvents; owned by the sender.
    AnalyticsClient* client(int number);

    // A recorded line of `client`; kept only while sending is on and the client has a credential.
    void add(int client, const std::string& line);
    // Once a frame: posts what waits when the last post is a minute old and none is under way.
    void update();
    // At quit: posts what waits and waits for the answers, `budgetMs` at most in all.
    void flush(long budgetMs = QUIT_WAIT_MS);

    // The lines waiting, in order (tests).
    std::vector<std::string> pendingLines() const;
    // Seconds of a monotonic clock; tests put their own.
    std::function<double()> clock;

private:
    struct Line {
        uint64_t seq;
        int client;
        std::string text;
    };
    struct Channel {
        std::string credential;  // empty: the client is off
        uint64_t inFlightId = 0; // the answer queue's id of the post under way
    };

    void setCredential(int client, const std::string& credential);
    void readPending();
    void writePending();
    void post(int client);
    std::string body(int client, uint64_t& last) const;
    void accepted(int client, uint64_t upTo);

    std::string url_;
    std::deque<Line> lines_;
    size_t bytes_ = 0; // the pending file's size: each line and its break
    uint64_t nextSeq_ = 1;
    double lastPost_ = -1;
    Channel channels_[2];
    std::unique_ptr<AnalyticsClient> clients_[2];

    friend class SendingClient;
};
