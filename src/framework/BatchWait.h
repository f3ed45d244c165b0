#pragma once
// What a frame under a fixed step waits for besides the network: the resource batch loading on the
// loader thread. The resource manager, which lives above, puts its wait here. Main thread only.
namespace batchwait {

using Waiter = void (*)();
// Null: nothing to wait for.
void set(Waiter waiter);
// Returns once the batch in flight, if any, has ended.
void wait();

} // namespace batchwait
