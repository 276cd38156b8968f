// Replacing a file's contents so that nobody ever sees half of the new ones.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace morvik {

// A test seam. Called before each piece of the new contents goes out, with the number of bytes
// written so far, and once more with the full size just before the new file takes the old
// one's place. Returning false makes the replacement fail right there, as a full disc would.
using WriteFault = std::function<bool(std::size_t bytesWritten)>;

// The new contents go out in pieces of this many bytes (what a WriteFault can interrupt).
inline constexpr std::size_t kWritePieceBytes = 256;

// Replaces the contents of `path` with `bytes` through a ReplacementFile (a new file beside
// it, forced to the disc and renamed over it; what it refuses and keeps is said there). False
// when any step fails: `path` is then untouched and the new file is removed. The folder must
// exist.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         const WriteFault& fault = {});

}  // namespace morvik
