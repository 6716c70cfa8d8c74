#pragma once

// Work shared out among the CPUs a process may use. Every thread works in the
// run's floating-point state (the calling thread in its own, which a run has set); the
// floating-point flags that the other threads raised are raised on the
// calling thread before these return, as if it had done all the work itself.
// The first exception that any piece of work throws is rethrown on the
// calling thread once every thread has stopped; work not yet begun is not
// begun then.

#include <cstddef>
#include <functional>
#include <vector>

namespace merivo {

// Runs task(k) for every k from 0 to count - 1 on up to `threads` threads (0:
// UsableCpuCount()), the calling thread among them, the tasks begun in
// increasing k; returns when every task is done. With one task, or one
// thread, no thread is started.
void RunTasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task);

// The core of MakeInOrder, for pieces kept by the caller in `ahead` places:
// make(place, k) makes piece k into a place, take(place) hands it on.
void MakeInOrderInPlaces(std::size_t count, unsigned threads, std::size_t ahead,
                         const std::function<void(std::size_t place, std::size_t k)>& make,
                         const std::function<void(std::size_t place)>& take);

// Makes piece k for every k from 0 to count - 1 on up to `threads` threads (0:
// UsableCpuCount()), make(k, piece), and hands each to `take` on the calling
// thread, take(piece), in increasing k, as soon as it and every one before it
// are made. The pieces are made into `ahead` places, which are used again and
// again, so no more than that many are made and not yet taken, and a piece
// made into a place finds the memory of the one before. The calling thread
// makes pieces too while the next one to take is not ready. When a piece
// fails to be made, the pieces before it are still taken and those after it
// are not begun; the failure is rethrown after them. A failure of `take`
// stops everything.
template <typename Piece, typename Make, typename Take>
void MakeInOrder(std::size_t count, unsigned threads, std::size_t ahead, Make&& make, Take&& take) {
    if (ahead == 0) ahead = 1;
    std::vector<Piece> places(ahead);
    MakeInOrderInPlaces(
        count, threads, ahead, [&](std::size_t place, std::size_t k) { make(k, places[place]); },
        [&](std::size_t place) { take(places[place]); });
}

}  // namespace merivo
