#pragma once
// The checks' --jobs: items of work shared out among forked copies of this process, each copy
// taking every N-th item, and their reports (any text) brought back through pipes in item order.
// A level run uses the process's application, root controller and resource manager, so one
// process plays one item at a time.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forkedjobs {

// Runs `work(index, job)` for every index below `count` in `jobs` copies (copy `job` takes the
// indices job, job + jobs, ...); `ready(index, report)` hears each report in this process, in
// index order, as soon as it and all before it have come. A report missing from the result is
// an item whose copy died before reporting it. With one job the items run in this process. The
// copies play no sound: the audio device's threads are not copied with the process.
std::vector<std::unique_ptr<std::string>> run(size_t count, int jobs,
                                              const std::function<std::string(size_t index, int job)>& work,
                                              const std::function<void(size_t index, const std::string& report)>& ready);

} // namespace forkedjobs
