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

// Writes `bytes` to a new file in the folder of `path` and renames it over `path`. A reader, or
// the file left after a crash, holds the old contents or the new ones, never a mix. The old
// file's permission bits carry over. False when any step fails: `path` is then untouched and
// the new file is removed. The folder must exist.
//
// The data is not forced to the disc (the standard library has no sync); the rename happens
// only after the new file was closed without error.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         const WriteFault& fault = {});

}  // namespace morvik
