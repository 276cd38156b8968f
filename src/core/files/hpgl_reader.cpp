#include "files/hpgl_reader.h"

namespace morvik {
FileResult LoadHpgl(const std::string&, LayerList&, CutObjectList&, Progress&, ImportNotes*) {
  return FileResult::FileError;
}
}  // namespace morvik
