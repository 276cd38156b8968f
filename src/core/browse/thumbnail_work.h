// The worker threads that make a folder's thumbnails: one per core, each job with a load
// control of its own, the jobs nearest the rows on the screen first.
#pragma once

#include <condition_variable>
#include <cstddef>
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

// The jobs of `sizes` (bytes, one per job) to begin as soon as the screen's are under way,
// largest first: those above half of what one of `workers` gets of the whole. One of them
// begun late would still run alone once the rest of the folder is done, and the folder would
// take as long as it does; begun early, the small ones fill the other workers around it.
std::vector<std::int32_t> HeavyJobs(const std::vector<std::uintmax_t>& sizes, unsigned workers);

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

  // Cancels the work of before and queues jobs 0 .. count - 1. The jobs of `early` (see
  // HeavyJobs) are taken in their order after the ones on the screen, before the nearest.
  void Start(std::int32_t count, Job job, std::vector<std::int32_t> early = {});
  // The items on the screen, done first.
  void Prefer(IndexRange visible);
  // Drops what has not begun and cancels what runs; returns at once.
  void Cancel();
  // Until every queued job has run or was dropped.
  void Wait();
  bool Busy() const;

 private:
  void Run();
  // The job to run next; the lock is held and something is pending.
  std::int32_t NextIndex();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::set<std::int32_t> pending_;
  IndexRange preferred_;
  std::vector<std::int32_t> early_;
  std::size_t earlyNext_ = 0;  // early_ before it are taken or dropped
  std::shared_ptr<const Job> job_;
  std::vector<LoadControl*> running_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace morvik
