// The worker threads that make a folder's thumbnails: one per core, each job with a load
// control of its own, the jobs nearest the rows on the screen first.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "browse/thumbnail_grid.h"
#include "model/load_control.h"

namespace morvik {

// Of the pending indices, the one to do next: the first inside `preferred`, else the nearest
// outside it (after it on a tie, since the operator more often scrolls down). Nothing pending
// gives -1.
std::int32_t NearestPending(const std::set<std::int32_t>& pending, IndexRange preferred);

class ThumbnailWork {
 public:
  // Runs on a worker thread; the control is the job's own and is cancelled by Cancel and by
  // the next Start. What the job makes it hands on itself.
  using Job = std::function<void(std::int32_t index, LoadControl& control)>;

  // `threads` workers, 0 for one per core.
  explicit ThumbnailWork(unsigned threads = 0);
  // Cancels everything and waits for the running jobs.
  ~ThumbnailWork();
  ThumbnailWork(const ThumbnailWork&) = delete;
  ThumbnailWork& operator=(const ThumbnailWork&) = delete;

  unsigned threads() const { return static_cast<unsigned>(workers_.size()); }

  // Cancels the work of before and queues jobs 0 .. count - 1.
  void Start(std::int32_t count, Job job);
  // The items on the screen, done first.
  void Prefer(IndexRange visible);
  // Drops what has not begun and cancels what runs; returns at once.
  void Cancel();
  // Until every queued job has run or was dropped.
  void Wait();
  bool Busy() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::set<std::int32_t> pending_;
  IndexRange preferred_;
  std::shared_ptr<const Job> job_;
  std::vector<LoadControl*> running_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace morvik
