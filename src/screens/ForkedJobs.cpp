/*
 * Shares items out among forked processes by a fixed stride and gathers their text reports over
 * one pipe per copy. A child frames each report with its index and length; the parent polls the
 * pipes, appends what it reads to that copy's buffer, lets decode move whole reports into their
 * slots and hands them on in index order. End of file on a pipe marks its copy as finished, and
 * the children are waited for once the poll loop is over.
 */
#include "screens/ForkedJobs.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "framework/media/SoundMgr.h"
#include "framework/media/SoundMgrImpl.h"
#include "platform/audio/AudioDevice.h"

namespace forkedjobs {
namespace {

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // write may accept only part of the text, so each pass resumes at the first byte not yet
        // taken.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// A report through a pipe: "INDEX LENGTH\n" and the report's bytes. Takes every whole report off
// the front of `buffer`; one naming an item outside the list is dropped.
void decode(std::string& buffer, std::vector<std::unique_ptr<std::string>>& reports)
{
    for (;;) {
        const size_t end = buffer.find('\n');
        if (end == std::string::npos)
            return;
        unsigned long long index = 0;
        size_t length = 0;
        if (std::sscanf(buffer.c_str(), "%llu %zu", &index, &length) != 2) {
            buffer.clear();
            return;
        }
        // The report is not all here yet, so header and bytes stay for the next read. With "3
        // 5\nab" in the buffer, end is 3 and 2 bytes follow, fewer than the 5 announced.
        if (buffer.size() - end - 1 < length)
            return;
        std::string report = buffer.substr(end + 1, length);
        buffer.erase(0, end + 1 + length);
        if (index < reports.size())
            reports[index] = std::make_unique<std::string>(std::move(report));
    }
}

} // namespace

std::vector<std::unique_ptr<std::string>> run(size_t count, int jobs,
                                              const std::function<std::string(size_t index, int job)>& work,
                                              const std::function<void(size_t index, const std::string& report)>& ready)
{
    std::vector<std::unique_ptr<std::string>> reports(count);
    // One job: no copy, every item in this process.
    if (jobs <= 1) {
        for (size_t i = 0; i < count; i++) {
            reports[i] = std::make_unique<std::string>(work(i, 0));
            ready(i, *reports[i]);
        }
        return reports;
    }
    struct Copy {
        pid_t pid;
        int fd;
        std::string buffer;
    };
    std::vector<Copy> copies;
    // Text still waiting in the stdio buffers would be duplicated by fork and printed again when a
    // child flushes.
    std::fflush(stdout);
    std::fflush(stderr);
    // The sound card is opened on a thread of its own: done before the fork, as no copy has it.
    audio::AudioDevice::shared()->finishOpening();
    // With 5 items and 2 jobs, copy 0 takes 0, 2 and 4 and copy 1 takes 1 and 3. The second
    // condition avoids forking a copy that would have no item.
    for (int job = 0; job < jobs && size_t(job) < count; job++) {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            for (const Copy& c : copies)
                close(c.fd);
            // The device's mixing thread stayed behind in this process and may have held its
            // lock at the fork: a sound played here would wait on it for ever.
            if (soundMgr && soundMgr->getImpl())
                soundMgr->getImpl()->goSilent();
            for (size_t i = size_t(job); i < count; i += size_t(jobs)) {
                const std::string report = work(i, job);
                if (!writeAll(fds[1], std::to_string(i) + " " + std::to_string(report.size()) + "\n" + report))
                    _exit(1);
            }
            close(fds[1]);
            std::fflush(stdout);
            std::fflush(stderr);
            // _exit skips the exit handlers and static destructors inherited from the parent. It
            // does not flush stdio either, hence the two calls above.
            _exit(0);
        }
        // The child must hold the last write end, or its exit would never show as end of file and
        // the poll loop would not finish. Closing it before the next fork also keeps later
        // children from inheriting it.
        close(fds[1]);
        copies.push_back(Copy{pid, fds[0], {}});
    }
    size_t next = 0;
    auto flush = [&] {
        // An empty slot stops the walk: with reports 0 and 2 in, only 0 is passed on, and the
        // arrival of 1 releases 1 and 2. Reports behind a slot that stays empty are still
        // returned, but `ready` does not hear them.
        while (next < reports.size() && reports[next]) {
            ready(next, *reports[next]);
            next++;
        }
    };
    std::vector<pollfd> open;
    for (const Copy& c : copies)
        open.push_back(pollfd{c.fd, POLLIN, 0});
    while (!open.empty()) {
        if (poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // k advances only past an entry that stays; after an erase the next entry has slid into
        // place k.
        for (size_t k = 0; k < open.size();) {
            if (!open[k].revents) {
                k++;
                continue;
            }
            Copy* c = nullptr;
            for (Copy& candidate : copies)
                if (candidate.fd == open[k].fd)
                    c = &candidate;
            char chunk[4096];
            const ssize_t n = read(open[k].fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                c->buffer.append(chunk, size_t(n));
                decode(c->buffer, reports);
                flush();
                open[k].revents = 0;
                k++;
                continue;
            }
            close(open[k].fd);
            open.erase(open.begin() + long(k));
        }
    }
    // Waiting before the pipes are drained could hang, as a child blocks in write once its pipe is
    // full.
    for (const Copy& c : copies) {
        int status = 0;
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status))
            std::fprintf(stderr, "wumpet: a copy of the check died of signal %d\n", WTERMSIG(status));
    }
    return reports;
}

} // namespace forkedjobs
