// The bounds of every object of a drawing, on as many threads as pay.
#include "files/object_bounds.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "model/load_control.h"

namespace morvik {

namespace {

// Below this many objects the bounds take too little time to be worth a thread.
constexpr std::size_t kParallelBoundsFrom = 20000;
// Objects a thread takes at a time: enough to make taking them cheap, few enough that the
// threads finish together.
constexpr std::size_t kBoundsChunk = 2048;
constexpr unsigned kMostBoundsThreads = 8;

}  // namespace

// They take about half of a large load. A thread that cannot be started leaves its share to
// the others.
void RecalcAllBounds(CutObjectList& objects, LoadControl* control, unsigned mostThreads) {
  const std::size_t count = objects.Count();
  const unsigned threads = std::min(std::thread::hardware_concurrency(),
                                    mostThreads == 0 ? kMostBoundsThreads : mostThreads);
  if (count < kParallelBoundsFrom || threads < 2) {
    LoadControl quiet;
    ThrottledPump pump(control != nullptr ? *control : quiet, 256);
    for (std::size_t n = 0; n < count; ++n) {
      pump.Tick();
      objects.At(n).RecalcBounds();
    }
    return;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::atomic_flag errorTaken = ATOMIC_FLAG_INIT;
  auto work = [&](LoadControl* pump) {
    try {
      for (;;) {
        const std::size_t begin = next.fetch_add(kBoundsChunk, std::memory_order_relaxed);
        if (begin >= count || failed.load(std::memory_order_relaxed)) return;
        const std::size_t end = std::min(count, begin + kBoundsChunk);
        for (std::size_t n = begin; n < end; ++n) objects.At(n).RecalcBounds();
        if (pump != nullptr) pump->PumpEvents();
      }
    } catch (...) {
      failed = true;
      if (!errorTaken.test_and_set()) error = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work, nullptr);
    } catch (const std::system_error&) {
      break;
    }
  }
  work(control);
  for (std::thread& helper : helpers) helper.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace morvik
