// Replacing a profile file through the one file writer, in pieces a test can interrupt.
#include "prefs/atomic_file.h"

#include <algorithm>
#include <string>

#include "prefs/replacement_file.h"

namespace morvik {

bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         const WriteFault& fault) {
  if (path.filename().empty()) return false;
  ReplacementFile file;
  std::string error;
  if (!file.Start(path.string(), error)) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    if (fault && !fault(done)) return false;
    const std::size_t piece = std::min(kWritePieceBytes, bytes.size() - done);
    if (!file.Write(bytes.data() + done, piece, error)) return false;
    done += piece;
  }
  if (fault && !fault(bytes.size())) return false;
  return file.Finish(error);
}

}  // namespace morvik
