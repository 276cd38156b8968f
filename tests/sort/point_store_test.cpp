// The sort's point store: numbers run on across its pages, which are separate blocks, and a
// new primitive that does not fit the rest of a page starts on the next one.
#include "sort/point_store.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace morvik {
namespace {

constexpr std::uint32_t kPage = PointStore::kPagePoints;

StepPoint Mark(std::uint32_t i) {
  return StepPoint{static_cast<std::int32_t>(i), -static_cast<std::int32_t>(i) - 1};
}

TEST(PointStore, RunsAndLongPrimitivesReadBackAcrossPages) {
  PointStore store;
  // A run that keeps growing flows over the first page into the second.
  ASSERT_TRUE(store.Reserve(3, false));
  for (std::uint32_t i = 0; i < kPage + 10; ++i) {
    ASSERT_TRUE(store.Reserve(3, true));
    store.Append(Mark(i));
  }
  EXPECT_EQ(store.PageCount(), 2u);
  // A primitive that needs more than the second page has left starts on the third and runs
  // over three more pages.
  ASSERT_TRUE(store.Reserve(3 * kPage, false));
  EXPECT_EQ(store.Size(), 2 * kPage);
  EXPECT_EQ(store.PageCount(), 5u);
  for (std::uint32_t i = 2 * kPage; i < 5 * kPage; ++i) store.Append(Mark(i));
  for (std::uint32_t i = 0; i < kPage + 10; ++i) ASSERT_EQ(store[i], Mark(i)) << i;
  for (std::uint32_t i = 2 * kPage; i < 5 * kPage; ++i) ASSERT_EQ(store[i], Mark(i)) << i;
  // What did not fit is forgotten and written over.
  store.Truncate(kPage - 1);
  store.Append(StepPoint{7, 7});
  store.Append(StepPoint{8, 8});
  EXPECT_EQ(store[kPage - 1], (StepPoint{7, 7}));
  EXPECT_EQ(store[kPage], (StepPoint{8, 8}));
  EXPECT_EQ(store[kPage - 2], Mark(kPage - 2));
}

TEST(PointStore, TheLastPageIsTheLimitAndANewRunStartsFromNothing) {
  PointStore store;
  ASSERT_TRUE(store.Reserve(PointStore::kMaxPages * kPage - 5, false));
  for (std::uint32_t i = 0; i < PointStore::kMaxPages * kPage - 5; ++i) store.Append(Mark(i));
  EXPECT_TRUE(store.Reserve(5, true));  // the rest of the last page
  EXPECT_TRUE(store.Reserve(5, false));
  EXPECT_FALSE(store.Reserve(6, true));
  EXPECT_FALSE(store.Reserve(6, false));  // it would need a page beyond the last
  EXPECT_EQ(store.Size(), PointStore::kMaxPages * kPage - 5);
  EXPECT_EQ(store[PointStore::kMaxPages * kPage - 6], Mark(PointStore::kMaxPages * kPage - 6));
  // The next run keeps the blocks but none of the points or pages.
  store.Clear();
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_EQ(store.PageCount(), 0u);
  ASSERT_TRUE(store.Reserve(2, false));
  store.Append(StepPoint{1, 2});
  EXPECT_EQ(store[0], (StepPoint{1, 2}));
  EXPECT_EQ(store.PageCount(), 1u);
  store.Release();
  EXPECT_EQ(store.Size(), 0u);
}

}  // namespace
}  // namespace morvik
