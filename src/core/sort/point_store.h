// The engine's point store: points in steps, counted in pages of 16,384 with at most 512 pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sort/sort_engine.h"

namespace morvik {

// Points are numbered as in one contiguous array that is handed out page by page. A new
// primitive that finds fewer points left in the current page than it needs starts on a fresh
// page; a line run that is still growing simply flows on into the next page, so that every
// stroke's points stay one run of numbers (a primitive longer than a page takes as many pages
// as it needs). The 512-page limit bounds the memory of one run to 8,388,608 points.
//
// Each page is a block of its own, taken as the numbers reach it: the store never holds more
// than the pages in use, and growing never copies what it holds (one array doubling would
// hold the old and the new array at once, and up to twice the points it needs).
class PointStore {
 public:
  static constexpr std::size_t kPagePoints = 16384;
  static constexpr std::size_t kMaxPages = 512;

  void Clear();
  // Clear, and the memory given back.
  void Release();
  // Makes room for `needed` more points: for a new primitive at a page start when the
  // current page has fewer left, for a growing run right where it is. False when that would
  // take more than kMaxPages pages; nothing changes then.
  bool Reserve(std::size_t needed, bool continuingRun);
  // The position the next Append will use.
  std::uint32_t Size() const { return size_; }
  void Append(StepPoint p) {
    if (size_ == blocks_.size() * kPagePoints) AddBlock();  // past what Reserve made room for
    (*this)[size_++] = p;
  }
  // Forgets every point from `position` on (the points of a primitive that did not fit).
  void Truncate(std::uint32_t position);
  const StepPoint& operator[](std::uint32_t i) const {
    return blocks_[i / kPagePoints][i % kPagePoints];
  }
  StepPoint& operator[](std::uint32_t i) { return blocks_[i / kPagePoints][i % kPagePoints]; }
  std::size_t PageCount() const { return pages_; }

 private:
  void AddBlock();

  std::vector<std::unique_ptr<StepPoint[]>> blocks_;  // kept by Clear for the next run
  std::uint32_t size_ = 0;
  std::size_t pages_ = 0;
};

}  // namespace morvik
