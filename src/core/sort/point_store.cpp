// The engine's paged point store.
#include "sort/point_store.h"

namespace morvik {

void PointStore::Clear() {
  points_.clear();
  pages_ = 0;
}

void PointStore::Release() {
  points_ = std::vector<StepPoint>();
  pages_ = 0;
}

bool PointStore::Reserve(std::size_t needed, bool continuingRun) {
  const std::size_t capacity = pages_ * kPagePoints;
  if (points_.size() + needed <= capacity) return true;
  // A new primitive leaves the rest of the page unused and starts on the next page.
  const std::size_t start = continuingRun ? points_.size() : capacity;
  const std::size_t pages = (start + needed + kPagePoints - 1) / kPagePoints;
  if (pages > kMaxPages) return false;
  points_.resize(start);
  // Grow geometrically, never beyond the limit of one run.
  std::size_t target = 2 * points_.capacity();
  if (target > kMaxPages * kPagePoints) target = kMaxPages * kPagePoints;
  if (target < pages * kPagePoints) target = pages * kPagePoints;
  points_.reserve(target);
  pages_ = pages;
  return true;
}

void PointStore::Truncate(std::uint32_t position) {
  if (position < points_.size()) points_.resize(position);
}

}  // namespace morvik
