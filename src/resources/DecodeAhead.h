#pragma once
// DecodeAhead: the slow part of a batch's resources done by worker threads ahead of the thread that
// loads the batch: pictures decoded into textures, sounds decoded into samples, the string table
// parsed. The batch still makes every resource itself, in queue order; when it reaches one of these
// it takes what a worker has made (waiting for it if a worker is at it, or making it itself if
// none has begun). Workers only read files and make objects that nobody else sees yet: they make
// no GL call or audio buffer, list no texture and touch no manager state.
//
// A batch makes, uses and finishes its own on the thread that runs it. The launch's head start
// (HeadStart.h) runs one from before the window exists that the start-up and menu batches take
// from; take() and holds() are safe from any thread. finish() (also run by the destructor) waits
// for every worker, so nothing outlives its owner.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct ResEntry;
class YObject;

class DecodeAhead {
public:
    // What a worker makes, and how: the same values give the same object.
    struct Item {
        enum Kind { PICTURE, SOUND, STRINGS };
        Kind kind = PICTURE;
        int id = -1;
        std::string path;
        // Pictures only.
        int imageKind = 0;
        int antialias = 0;
        int pixelFormat = 0;
    };

    // The item a loader of this entry takes, by the entry's type: pictures of images and fonts,
    // sounds and music, the string table; false for the other types.
    static bool itemOf(const ResEntry& entry, int id, Item& item);

    DecodeAhead() = default;
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Queues an item, in the order the batch will ask for them (or the order they are wanted in).
    void add(const Item& item);
    // Starts up to `workers` threads; fewer when the platform refuses some, none for fewer than two
    // items. The batch's own thread makes whatever no worker has begun. Before the program's
    // first frame (platform/host/FirstFrame.h) they start at the first take() after it, unless
    // `evenBeforeFirstFrame` (the head start, whose point is to work before it).
    void start(int workers, bool evenBeforeFirstFrame = false);
    // Items from the index'th added on wait, even so, until the program's first frame has run: a
    // launch whose first frame is slow to come, or that ends after it, pays for no more than
    // that frame shows. Set before start().
    void holdUntilFirstFrameFrom(size_t index);
    // What a worker made of the first item not yet taken that matches `item` (a retained Texture2D,
    // OALSound holding its samples or Strings, for the caller; not listed), with the problems its
    // making reported said again on this thread. Null when no queued item matches, or when none
    // had begun it (the caller then makes it, and the item counts as taken).
    YObject* take(const Item& item);
    // Whether an item not yet taken matches: a batch leaves such items to this one.
    bool holds(const Item& item);
    // Stops the workers after the items they are at and waits for them; releases what was not
    // taken.
    void finish();
    // How many items no loader has taken yet.
    int untaken();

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
    enum State { QUEUED, MAKING, MADE, TAKEN };
    struct Job {
        Item item;
        State state = QUEUED;
        YObject* made = nullptr;
        std::string problem; // what the making reported, said again when taken
    };

    static void* work(void* self);
    void launch(int workers);
    // Claims the next queued job under the lock; -1 when none is left.
    int claimNext();
    static void make(Job& job);
    // The first job not yet taken that matches; null when none does. Under lock_.
    Job* match(const Item& item);

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Job> jobs_;
    size_t next_ = 0;
    int running_ = 0;
    int heldWorkers_ = 0; // waiting for the first frame; under lock_
    size_t heldFrom_ = SIZE_MAX; // under lock_
    bool stopping_ = false;
};
