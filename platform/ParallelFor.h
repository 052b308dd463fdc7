#pragma once
// Spreads independent pieces of one job over the machine's cores: work(i, worker) runs once for
// every i in [0, count), on worker 0 (the calling thread) to threads - 1, each taking the next
// index; a worker's pieces run one after another, so what it reuses can be kept per worker. It
// returns when every piece has run; the first exception a piece throws is thrown again here.
#include <cstddef>
#include <functional>

// Threads to use for count pieces when a thread pays for itself only from minPerThread pieces on:
// 1 (the caller alone) for a small job, at most the cores and at most maxThreads.
std::size_t ParallelThreads(std::size_t count, std::size_t minPerThread, std::size_t maxThreads = 8);

void ParallelFor(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t index, std::size_t worker)>& work);

// Runs beside on a thread of its own while the caller runs here, and returns when both have run;
// a failure of here is thrown again before one of beside. Without a thread to be had, beside runs
// on the caller after here.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& here);
