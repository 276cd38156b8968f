// The engine's paged point store.
#include "sort/point_store.h"

namespace morvik {

void PointStore::Clear() {
  size_ = 0;
  pages_ = 0;
}

void PointStore::Release() {
  blocks_ = std::vector<std::unique_ptr<StepPoint[]>>();
  size_ = 0;
  pages_ = 0;
}

void PointStore::AddBlock() { blocks_.push_back(std::make_unique<StepPoint[]>(kPagePoints)); }

bool PointStore::Reserve(std::size_t needed, bool continuingRun) {
  const std::size_t capacity = pages_ * kPagePoints;
  if (size_ + needed <= capacity) return true;
  // A new primitive leaves the rest of the page unused and starts on the next page.
  const std::size_t start = continuingRun ? size_ : capacity;
  const std::size_t pages = (start + needed + kPagePoints - 1) / kPagePoints;
  if (pages > kMaxPages) return false;
  while (blocks_.size() < pages) AddBlock();
  size_ = static_cast<std::uint32_t>(start);
  pages_ = pages;
  return true;
}

void PointStore::Truncate(std::uint32_t position) {
  if (position < size_) size_ = position;
}

}  // namespace morvik
