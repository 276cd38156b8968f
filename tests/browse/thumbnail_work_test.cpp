// The thumbnail workers: every job once, the rows on the screen first, and a cancel that
// reaches the jobs running.
#include "browse/thumbnail_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace morvik {
namespace {

TEST(ThumbnailWork, NearestPendingPrefersTheRangeThenTheClosest) {
  const std::set<std::int32_t> all = {0, 1, 2, 5, 6, 9};
  const struct {
    IndexRange preferred;
    std::int32_t next;
  } cases[] = {
      {{5, 7}, 5}, {{6, 9}, 6}, {{3, 5}, 5},  // 5 lies one after, 2 one before: after wins
      {{4, 5}, 5}, {{3, 4}, 2}, {{7, 9}, 9}, {{10, 20}, 9}, {{0, 0}, 0}, {{-5, -1}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearestPending(all, c.preferred), c.next)
        << c.preferred.first << "-" << c.preferred.last;
  }
  EXPECT_EQ(NearestPending({}, {0, 3}), -1);
}

TEST(ThumbnailWork, OneWorkerDoesTheScreenFirstThenWorksOutwards) {
  ThumbnailWork work(1);
  std::mutex mutex;
  std::vector<std::int32_t> order;
  work.Prefer({10, 12});
  work.Start(20, [&](std::int32_t index, LoadControl&) {
    std::lock_guard lock(mutex);
    order.push_back(index);
  });
  work.Wait();
  ASSERT_EQ(order.size(), 20u);
  EXPECT_EQ(std::vector<std::int32_t>(order.begin(), order.begin() + 6),
            (std::vector<std::int32_t>{10, 11, 12, 9, 13, 8}));
  EXPECT_FALSE(work.Busy());
}

TEST(ThumbnailWork, HeavyJobsAreTheOnesAboveHalfAWorkersShareLargestFirst) {
  const struct {
    std::vector<std::uintmax_t> sizes;
    unsigned workers;
    std::vector<std::int32_t> heavy;
  } cases[] = {
      // 100 of 1 and two of 60: a share of 8 each among 20 workers.
      {[] {
         std::vector<std::uintmax_t> sizes(100, 1);
         sizes[30] = 60;
         sizes[70] = 61;
         return sizes;
       }(),
       20,
       {70, 30}},
      {{5, 5, 5, 5, 5, 5, 5, 5, 5}, 4, {}},  // even sizes: nothing stands out
      {{5, 5, 5, 5}, 4, {0, 1, 2, 3}},       // one each: all early, in the folder's order
      {{10, 1, 1}, 1, {0}},                  // more than half of everything
      {{2, 1, 1}, 1, {}},                    // half of everything is not more than half
      {{0, 0}, 2, {}},                       // sizes unknown
      {{}, 4, {}},
      {{9, 1, 9, 1}, 4, {0, 2}},  // equal sizes keep the folder's order
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeavyJobs(c.sizes, c.workers), c.heavy) << c.sizes.size() << " " << c.workers;
  }
}

TEST(ThumbnailWork, HeavyJobsComeAfterTheScreenBeforeTheNearest) {
  ThumbnailWork work(1);
  std::mutex mutex;
  std::vector<std::int32_t> order;
  work.Prefer({10, 12});
  // 11 is on the screen anyway: it is not taken twice.
  work.Start(20,
             [&](std::int32_t index, LoadControl&) {
               std::lock_guard lock(mutex);
               order.push_back(index);
             },
             {18, 11, 2});
  work.Wait();
  ASSERT_EQ(order.size(), 20u);
  EXPECT_EQ(std::vector<std::int32_t>(order.begin(), order.begin() + 7),
            (std::vector<std::int32_t>{10, 11, 18, 2, 12, 9, 13}));
  EXPECT_EQ(std::set<std::int32_t>(order.begin(), order.end()).size(), 20u);
}

TEST(ThumbnailWork, EveryJobRunsOnceOnEveryWorker) {
  ThumbnailWork work(4);
  EXPECT_EQ(work.threads(), 4u);
  std::vector<std::atomic<int>> runs(500);
  work.Start(500, [&](std::int32_t index, LoadControl&) {
    runs[static_cast<std::size_t>(index)].fetch_add(1);
    if (index % 7 == 0) throw std::runtime_error("a broken job");
  });
  work.Wait();
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << i;
}

// Jobs that wait for their cancel: Cancel drops the queue and ends the running ones; a new
// Start does the same for the work before it.
TEST(ThumbnailWork, CancelReachesTheRunningJobsAndDropsTheRest) {
  for (bool restart : {false, true}) {
    ThumbnailWork work(2);
    std::atomic<int> started{0};
    std::atomic<int> cancelled{0};
    work.Start(100, [&](std::int32_t, LoadControl& control) {
      started.fetch_add(1);
      while (!control.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      cancelled.fetch_add(1);
    });
    while (started.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<int> after{0};
    if (restart) {
      work.Start(3, [&](std::int32_t, LoadControl&) { after.fetch_add(1); });
    } else {
      work.Cancel();
    }
    work.Wait();
    EXPECT_EQ(started.load(), 2);
    EXPECT_EQ(cancelled.load(), 2);
    EXPECT_EQ(after.load(), restart ? 3 : 0);
  }
}

// Going away while jobs run cancels them and waits: nothing runs after the destructor.
TEST(ThumbnailWork, TheDestructorCancelsAndWaits) {
  std::atomic<int> running{0};
  {
    ThumbnailWork work(3);
    work.Start(10, [&](std::int32_t, LoadControl& control) {
      running.fetch_add(1);
      while (!control.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      running.fetch_sub(1);
    });
    while (running.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(running.load(), 0);
}

}  // namespace
}  // namespace morvik
