// The thumbnail workers.
#include "browse/thumbnail_work.h"

#include <algorithm>

namespace morvik {

// Hands the indices of a folder's jobs to a fixed set of threads, choosing the next one each time
// a worker is free. Start fills pending_; a worker in Run takes an index through NextIndex, lists
// its control in running_ and runs the job without the lock. mutex_ guards the state they share;
// wake_ tells workers of new work or the end, and idle_ tells Wait that both lists are empty.
std::int32_t NearestPending(const std::set<std::int32_t>& pending, IndexRange preferred) {
  if (pending.empty()) return -1;
  const auto after = pending.lower_bound(preferred.first);
  if (after != pending.end() && *after < preferred.last) return *after;
  if (after == pending.begin()) return *after;
  const std::int32_t before = *std::prev(after);
  if (after == pending.end()) return before;
  // Distances to the range's edges, in items; a range that is empty sits at `first`.
  const std::int64_t below =
      static_cast<std::int64_t>(*after) - std::max(preferred.last - 1, preferred.first);
  // For the range [10, 20) with 5 and 24 pending, both distances are 5, and the tie goes to 24.
  const std::int64_t above = static_cast<std::int64_t>(preferred.first) - before;
  return below <= above ? *after : before;
}

std::vector<std::int32_t> HeavyJobs(const std::vector<std::uintmax_t>& sizes, unsigned workers) {
  long double total = 0;
  for (const std::uintmax_t size : sizes) total += static_cast<long double>(size);
  // Sizes 10, 2, 2 and 2 with 2 workers give 16 / 4 = 4, so only the first is heavy. If all sizes
  // are 0 the bound is 0 and none is.
  const long double bound = total / (2.0L * std::max(1u, workers));
  std::vector<std::int32_t> heavy;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (static_cast<long double>(sizes[i]) > bound) heavy.push_back(static_cast<std::int32_t>(i));
  }
  // Largest first; equal sizes keep the folder's order.
  std::stable_sort(heavy.begin(), heavy.end(), [&sizes](std::int32_t a, std::int32_t b) {
    return sizes[static_cast<std::size_t>(a)] > sizes[static_cast<std::size_t>(b)];
  });
  return heavy;
}

ThumbnailWork::ThumbnailWork(unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Run(); });
}

ThumbnailWork::~ThumbnailWork() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a worker about to sleep cannot miss it.
    stopping_ = true;
    pending_.clear();
    for (LoadControl* control : running_) control->Cancel();
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThumbnailWork::Start(std::int32_t count, Job job, std::vector<std::int32_t> early) {
  {
    std::lock_guard lock(mutex_);
    // Start does not wait for these jobs, so they may still be running beside the new ones.
    for (LoadControl* control : running_) control->Cancel();
    pending_.clear();
    for (std::int32_t i = 0; i < count; ++i) pending_.insert(pending_.end(), i);
    early_ = std::move(early);
    earlyNext_ = 0;
    job_ = std::make_shared<const Job>(std::move(job));
  }
  wake_.notify_all();
}

void ThumbnailWork::Prefer(IndexRange visible) {
  std::lock_guard lock(mutex_);
  // Wakes nobody: the range only affects the next choice, and it stays in force across Start.
  preferred_ = visible;
}

void ThumbnailWork::Cancel() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  for (LoadControl* control : running_) control->Cancel();
  idle_.notify_all();
}

void ThumbnailWork::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && running_.empty(); });
}

bool ThumbnailWork::Busy() const {
  std::lock_guard lock(mutex_);
  return !pending_.empty() || !running_.empty();
}

std::int32_t ThumbnailWork::NextIndex() {
  const auto onScreen = pending_.lower_bound(preferred_.first);
  if (onScreen != pending_.end() && *onScreen < preferred_.last) return *onScreen;
  for (; earlyNext_ < early_.size(); ++earlyNext_) {
    // Entries already done from the screen's rows are passed over; the position only moves forward
    // until the next Start.
    if (pending_.count(early_[earlyNext_]) != 0) return early_[earlyNext_++];
  }
  return NearestPending(pending_, preferred_);
}

void ThumbnailWork::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (stopping_) return;
    const std::int32_t index = NextIndex();
    pending_.erase(index);
    // This copy keeps the function alive while it runs, even if Start replaces job_ meanwhile.
    const std::shared_ptr<const Job> job = job_;
    LoadControl control;
    // Listed under the same lock that took the index from pending_, so Wait never finds both empty
    // with a job in hand.
    running_.push_back(&control);
    lock.unlock();
    // A job that throws has made nothing; the worker stays for the next one.
    try {
      (*job)(index, control);
    } catch (...) {
    }
    lock.lock();
    // The control lives on this thread's stack and must leave the list before it is destroyed, or
    // Cancel would reach a dead object.
    running_.erase(std::find(running_.begin(), running_.end(), &control));
    if (pending_.empty() && running_.empty()) idle_.notify_all();
  }
}

}  // namespace morvik
