// Tagged stream primitives over a stdio file or a memory buffer.
#include "files/tag_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/file_result.h"
#include "prefs/replacement_file.h"

namespace morvik {

namespace {
// Large enough that a library call and, when writing, a system call per buffer cost nothing
// beside the values; small enough to stay in the cache.
constexpr std::size_t kFileBufferSize = 1 << 18;
}  // namespace

// Moves the bytes of tagged values between the caller and one of four ends: a file being read, a
// replacement file being written, a block of memory, or a growing string. Each opener first drops
// whatever was open, then sets up the mode and the pointers that mark the room the inline Put and
// Get may use. When that room is too small, PutSlow and GetSlow flush, refill, append or throw.
// Data written to a file is complete only after Close; destroying the stream goes through Abort,
// which loses what is still in the buffer.
TagStream::~TagStream() { Abort(); }

// Two null pointers leave a room of zero bytes, so a transfer of one byte or more goes to PutSlow
// or GetSlow, which look at the mode.
void TagStream::NoRoom() {
  get_ = getEnd_ = nullptr;
  put_ = putEnd_ = nullptr;
}

void TagStream::OpenForWrite(ReplacementFile& file) {
  Abort();
  reading_ = false;
  out_ = &file;
  length_ = 0;
  if (!fileBuffer_) fileBuffer_ = std::make_unique<unsigned char[]>(kFileBufferSize);
  fileBufferSize_ = kFileBufferSize;
  bufferStart_ = 0;
  put_ = fileBuffer_.get();
  putEnd_ = writeFault_ ? put_ : put_ + fileBufferSize_;
}

void TagStream::SetWriteFault(std::function<bool(std::int64_t)> fault) {
  writeFault_ = std::move(fault);
  if (writeFault_ && out_ != nullptr) putEnd_ = put_;
}

bool TagStream::OpenForRead(const std::string& path) {
  Abort();
  reading_ = true;
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
  if (type != std::filesystem::file_type::regular) {
    lastOpenNotFound_ = type == std::filesystem::file_type::not_found;
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    lastOpenNotFound_ = errno == ENOENT || errno == ENOTDIR;
    return false;
  }
  lastOpenNotFound_ = false;
  length_ = 0;
  // The stream has its own buffer, so one in stdio would only copy the bytes twice. This must come
  // before any other operation on the file.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (!fileBuffer_) fileBuffer_ = std::make_unique<unsigned char[]>(kFileBufferSize);
  fileBufferSize_ = 0;  // nothing read yet
  get_ = getEnd_ = fileBuffer_.get();
  bufferStart_ = 0;
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    length_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
  }
  if (length_ < 0) length_ = 0;
  return true;
}

void TagStream::OpenMemory(const void* data, std::size_t size) {
  Abort();
  memory_ = static_cast<const unsigned char*>(data);
  memorySize_ = size;
  length_ = static_cast<std::int64_t>(size);
  // A non-null memory_ is what marks memory reading, so null data, which must come with size 0,
  // gets a valid address instead. The first read then finds no bytes and throws FormatError.
  if (memory_ == nullptr) memory_ = reinterpret_cast<const unsigned char*>("");
  get_ = memory_;
  getEnd_ = memory_ + size;
}

void TagStream::OpenMemoryForWrite() {
  Abort();
  memoryWrite_ = true;
  memoryOut_.clear();
}

void TagStream::PutSlow(const void* bytes, std::size_t length) {
  if (writeFault_ && writeFault_(Position()))
    throw FileSystemError("No space left on device", false);
  if (memoryWrite_) {
    memoryOut_.append(static_cast<const char*>(bytes), length);
    return;
  }
  if (out_ == nullptr) throw FileSystemError("stream is not open for writing", false);
  const auto* in = static_cast<const unsigned char*>(bytes);
  // The true end of the buffer; putEnd_ cannot serve here, as it equals put_ while a fault is set.
  unsigned char* const limit = fileBuffer_.get() + fileBufferSize_;
  // A value may straddle two buffers: with 3 bytes free, a double puts 3 bytes there, the full
  // buffer is flushed and the other 5 start the next one.
  while (length > 0) {
    if (put_ == limit) FlushOut();
    const std::size_t take = std::min(length, static_cast<std::size_t>(limit - put_));
    std::memcpy(put_, in, take);
    put_ += take;
    in += take;
    length -= take;
  }
  putEnd_ = writeFault_ ? put_ : limit;
}

void TagStream::FlushOut() {
  const auto used = static_cast<std::size_t>(put_ - fileBuffer_.get());
  if (used == 0) return;
  std::string error;
  if (!out_->Write(reinterpret_cast<const char*>(fileBuffer_.get()), used, error)) {
    throw FileSystemError(error, false);
  }
  bufferStart_ += static_cast<std::int64_t>(used);
  put_ = fileBuffer_.get();
  putEnd_ = writeFault_ ? put_ : put_ + fileBufferSize_;
}

void TagStream::GetSlow(void* bytes, std::size_t length) {
  if (memory_ != nullptr) {
    // The position moves to the end, so later reads fail too, even ones that would have fitted in
    // what was left.
    get_ = getEnd_;
    throw FormatError("read past the end of the data");
  }
  if (file_ == nullptr) throw FileSystemError("stream is not open for reading", false);
  auto* out = static_cast<unsigned char*>(bytes);
  while (length > 0) {
    if (get_ == getEnd_) {
      // Moves on by the size of the buffer just used up, before that size is replaced. It is 0
      // before the first fill, so the start stays 0 then.
      bufferStart_ += static_cast<std::int64_t>(fileBufferSize_);
      const std::size_t got = std::fread(fileBuffer_.get(), 1, kFileBufferSize, file_);
      fileBufferSize_ = got;
      get_ = fileBuffer_.get();
      getEnd_ = get_ + got;
      if (got == 0) {
        // fread returns 0 both on an error and at the end; ferror tells a failed read from a file
        // that is too short.
        if (std::ferror(file_)) throw FileSystemError(std::strerror(errno), false);
        throw FormatError("read past the end of the file");
      }
    }
    const std::size_t take = std::min(length, static_cast<std::size_t>(getEnd_ - get_));
    std::memcpy(out, get_, take);
    get_ += take;
    out += take;
    length -= take;
  }
}

void TagStream::WriteText(std::string_view text, std::size_t length) {
  if (length > text.size()) length = text.size();
  if (length > 0) Put(text.data(), length);
}

void TagStream::WriteTextItem(std::uint16_t id, std::string_view text) {
  const std::size_t length = text.size() > 255 ? 255 : text.size();
  WriteTag(id, kTagText, static_cast<std::uint8_t>(length));
  WriteText(text, length);
}

std::string TagStream::ReadText(std::size_t length) {
  std::string text(length, '\0');
  if (length > 0) Get(text.data(), length);
  return text;
}

void TagStream::WriteRaw(const void* bytes, std::size_t length) { Put(bytes, length); }

void TagStream::ReadRaw(void* bytes, std::size_t length) { Get(bytes, length); }

std::int64_t TagStream::Position() const {
  if (memory_ != nullptr) return static_cast<std::int64_t>(get_ - memory_);
  if (memoryWrite_) return static_cast<std::int64_t>(memoryOut_.size());
  if (file_ == nullptr && out_ == nullptr) return 0;
  // Reading: the buffer's start plus what was taken of it; writing: what is in the file
  // plus what waits in the buffer.
  return reading_ ? bufferStart_ + static_cast<std::int64_t>(get_ - fileBuffer_.get())
                  : bufferStart_ + static_cast<std::int64_t>(put_ - fileBuffer_.get());
}

std::int64_t TagStream::Length() const {
  if (memoryWrite_) return static_cast<std::int64_t>(memoryOut_.size());
  return length_;
}

void TagStream::Close() {
  if (out_ != nullptr) {
    try {
      FlushOut();
    } catch (...) {
      Abort();
      throw;
    }
    out_ = nullptr;
    NoRoom();
  }
  if (file_ != nullptr) {
    std::FILE* file = file_;
    // Cleared first, since the throw below would otherwise let the destructor close the same file
    // again.
    file_ = nullptr;
    NoRoom();
    // Asked before fclose, after which the handle is no longer valid.
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed) throw FileSystemError(std::strerror(errno), false);
  }
  memory_ = nullptr;
  // memoryOut_ keeps its bytes, so Buffer() can still be read after Close.
  memoryWrite_ = false;
  NoRoom();
}

void TagStream::Abort() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  out_ = nullptr;
  fileBufferSize_ = 0;
  bufferStart_ = 0;
  memory_ = nullptr;
  memoryWrite_ = false;
  NoRoom();
}

}  // namespace morvik
