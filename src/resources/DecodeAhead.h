#pragma once
// DecodeAhead: the pictures of one batch decoded by worker threads ahead of the thread that loads
// the batch. The batch still makes every resource itself, in queue order; when it reaches a
// picture it takes the texture a worker has decoded (waiting for it if a worker is at it, or
// decoding it itself if none has begun). Workers only read files and decode pixels into textures
// that nobody else sees yet: they make no GL call, list no texture and touch no manager state.
//
// Made, used and finished on the thread that runs the batch. finish() (also run by the destructor)
// waits for every worker, so nothing outlives the batch.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class Texture2D;

class DecodeAhead {
public:
    // How a picture is decoded: the same values give the same pixels.
    struct Picture {
        int id = -1;
        std::string path;
        int imageKind = 0;
        int antialias = 0;
        int pixelFormat = 0;
    };

    DecodeAhead() = default;
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Queues the batch's pictures, in the order the batch will ask for them.
    void add(const Picture& picture);
    // Starts up to `workers` threads; fewer when the platform refuses some, none for fewer than two
    // pictures. The batch's own thread decodes whatever no worker has begun. Before the program's
    // first frame (platform/host/FirstFrame.h) they start at the first take() after it.
    void start(int workers);
    // The decoded texture of the first picture not yet taken that matches `picture` (retained, for
    // the caller; not listed), with the problems its decoding reported said again on this thread;
    // null when no queued picture matches.
    Texture2D* take(const Picture& picture);
    // Stops the workers after the pictures they are at and waits for them; releases what was not
    // taken.
    void finish();

    // The number of workers a batch starts: the cores beyond the batch's own thread and the main
    // thread, at most three, unless set (tests and benchmarks compare; -1 is automatic again).
    static int workerCount();
    static void setWorkerCount(int count);

    // The batch that runs on this thread while the scope lives; scopes nest.
    static DecodeAhead* current();
    class Scope {
    public:
        explicit Scope(DecodeAhead* ahead);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DecodeAhead* outer_;
    };

private:
    enum State { QUEUED, DECODING, DECODED, TAKEN };
    struct Job {
        Picture picture;
        State state = QUEUED;
        Texture2D* texture = nullptr;
        std::string problem; // what the decoding reported, said again when taken
    };

    static void* work(void* self);
    // Claims the next queued job under the lock; -1 when none is left.
    int claimNext();
    static void decode(Job& job);

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Job> jobs_;
    size_t next_ = 0;
    int running_ = 0;
    int heldWorkers_ = 0; // waiting for the first frame; the batch's thread only
    bool stopping_ = false;
};
