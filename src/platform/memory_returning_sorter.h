// A document sort that first gives the system back the memory freed since the last one.
#pragma once

#include <memory>

#include "document/document_sorter.h"

namespace morvik {

// Opening a large drawing frees much of what the read used (its buffers, the reading
// threads' stretches) just before the sort's working arrays make the open's peak. The
// allocator keeps such memory for reuse, much of it in the reading threads' arenas where
// the sort cannot take it, so it would stay in the peak; handing it back first lowers the
// peak by that much. The order is the inner sorter's, unchanged.
class MemoryReturningSorter final : public DocumentSorter {
 public:
  explicit MemoryReturningSorter(std::unique_ptr<DocumentSorter> inner)
      : inner_(std::move(inner)) {}

  CutOrder Rebuild(CutObjectList& objects, const DocumentSettings& settings,
                   LoadControl& control) override;
  LeftOutObjects LeftOut() const override { return inner_->LeftOut(); }

 private:
  std::unique_ptr<DocumentSorter> inner_;
};

// Returns the free memory the allocator holds to the system; nothing where the C library
// offers no way to.
void ReturnFreedMemory();

}  // namespace morvik
