/*
 * Wraps another document sorter: Rebuild trims the allocator first, then passes its arguments on
 * unchanged, so the trim precedes whatever the inner sort allocates.
 */
#include "platform/memory_returning_sorter.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace morvik {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

CutOrder MemoryReturningSorter::Rebuild(CutObjectList& objects, const DocumentSettings& settings,
                                        LoadControl& control) {
  ReturnFreedMemory();
  return inner_->Rebuild(objects, settings, control);
}

}  // namespace morvik
