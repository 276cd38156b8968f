// What a view of a drawing document is told when the document changes.
#pragma once

namespace morvik {

// Bits of DocumentObserver::DocumentChanged; several may come in one call.
enum DocumentChange : unsigned {
  kChangeGeometry = 1u << 0,   // objects or layers replaced (a load)
  kChangeSelection = 1u << 1,  // selected marks of objects or groups
  kChangeOrder = 1u << 2,      // the cutting order or the deleted marks
  kChangeSettings = 1u << 3,   // CutSpecification, output or sort settings
  kChangeTitle = 1u << 4,      // the modified state or the path, hence the window title
  kChangeObjects = 1u << 5,    // objects added beside the others (a conversion); extents stay
  kChangeAll = 0x3Fu,
};

// Views register with the document and repaint or retitle on what they are told; they never
// poll. Called on the interface thread, after the document's state is consistent again.
class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;
  virtual void DocumentChanged(unsigned changes) = 0;
};

}  // namespace morvik
