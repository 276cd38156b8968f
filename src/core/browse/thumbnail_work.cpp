// The thumbnail workers.
#include "browse/thumbnail_work.h"

#include <algorithm>

namespace morvik {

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
  const std::int64_t above = static_cast<std::int64_t>(preferred.first) - before;
  return below <= above ? *after : before;
}

ThumbnailWork::ThumbnailWork(unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Run(); });
}

ThumbnailWork::~ThumbnailWork() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    pending_.clear();
    for (LoadControl* control : running_) control->Cancel();
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThumbnailWork::Start(std::int32_t count, Job job) {
  {
    std::lock_guard lock(mutex_);
    for (LoadControl* control : running_) control->Cancel();
    pending_.clear();
    for (std::int32_t i = 0; i < count; ++i) pending_.insert(pending_.end(), i);
    job_ = std::make_shared<const Job>(std::move(job));
  }
  wake_.notify_all();
}

void ThumbnailWork::Prefer(IndexRange visible) {
  std::lock_guard lock(mutex_);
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

void ThumbnailWork::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (stopping_) return;
    const std::int32_t index = NearestPending(pending_, preferred_);
    pending_.erase(index);
    const std::shared_ptr<const Job> job = job_;
    LoadControl control;
    running_.push_back(&control);
    lock.unlock();
    // A job that throws has made nothing; the worker stays for the next one.
    try {
      (*job)(index, control);
    } catch (...) {
    }
    lock.lock();
    running_.erase(std::find(running_.begin(), running_.end(), &control));
    if (pending_.empty() && running_.empty()) idle_.notify_all();
  }
}

}  // namespace morvik
