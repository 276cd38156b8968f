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
// Frames small typed values as little-endian bytes, reading from a regular file or caller-held
// memory and writing to a ReplacementFile or an in-memory string. Writers funnel through Put,
// which batches file output into fileBuffer_ until FlushOut passes it on; readers go through Get,
// which falls back to GetSlow to refill that same buffer. Each open call first runs Abort, so one
// stream serves one source or target at a time. File output must end with Close, since Abort and
// the destructor drop whatever is still buffered.
constexpr std::size_t kFileBufferSize = 1 << 16;
}

TagStream::~TagStream() { Abort(); }

void TagStream::OpenForWrite(ReplacementFile& file) {
  Abort();
  reading_ = false;
  out_ = &file;
  length_ = 0;
  fileBuffer_.clear();
  bufferStart_ = 0;
}

bool TagStream::OpenForRead(const std::string& path) {
  Abort();
  reading_ = true;
  std::error_code ec;
  // Checked before fopen because opening a FIFO could block. The error_code overload keeps a
  // failed status call from throwing; such a failure is not reported as "not found".
  const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
  if (type != std::filesystem::file_type::regular) {
    lastOpenNotFound_ = type == std::filesystem::file_type::not_found;
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    // The file can vanish between the status check and the open, so the cause is worked out again
    // here.
    lastOpenNotFound_ = errno == ENOENT || errno == ENOTDIR;
    return false;
  }
  lastOpenNotFound_ = false;
  length_ = 0;
  // GetSlow does its own buffering, so stdio's would only copy the bytes twice. setvbuf has to
  // precede any other operation on the stream.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  fileBuffer_.clear();
  bufferPos_ = 0;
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
  memoryPos_ = 0;
  length_ = static_cast<std::int64_t>(size);
  // A non-null memory_ is what marks memory read mode. Without a substitute pointer, an empty view
  // passed as null would look like a stream that was never opened.
  if (memory_ == nullptr) memory_ = reinterpret_cast<const unsigned char*>("");
}

void TagStream::OpenMemoryForWrite() {
  Abort();
  memoryWrite_ = true;
  memoryOut_.clear();
}

void TagStream::Put(const void* bytes, std::size_t length) {
  // Asked before anything is stored, so a refused write leaves Position unchanged, in memory and
  // file mode alike.
  if (writeFault_ && writeFault_(Position()))
    throw FileSystemError("No space left on device", false);
  if (memoryWrite_) {
    memoryOut_.append(static_cast<const char*>(bytes), length);
    return;
  }
  if (out_ == nullptr) throw FileSystemError("stream is not open for writing", false);
  fileBuffer_.append(static_cast<const char*>(bytes), length);
  // The flush follows the append, so the buffer can briefly exceed 64 KiB and a large write is
  // never split.
  if (fileBuffer_.size() >= kFileBufferSize) FlushOut();
}

void TagStream::FlushOut() {
  if (fileBuffer_.empty()) return;
  std::string error;
  if (!out_->Write(fileBuffer_.data(), fileBuffer_.size(), error))
    throw FileSystemError(error, false);
  bufferStart_ += static_cast<std::int64_t>(fileBuffer_.size());
  fileBuffer_.clear();
}

void TagStream::GetSlow(void* bytes, std::size_t length) {
  if (memory_ != nullptr) {
    // Compares against what remains, since memoryPos_ never exceeds memorySize_, while memoryPos_
    // + length could wrap around.
    if (memorySize_ - memoryPos_ < length) {
      memoryPos_ = memorySize_;
      throw FormatError("read past the end of the data");
    }
    std::memcpy(bytes, memory_ + memoryPos_, length);
    memoryPos_ += length;
    return;
  }
  if (file_ == nullptr) throw FileSystemError("stream is not open for reading", false);
  auto* out = static_cast<unsigned char*>(bytes);
  while (length > 0) {
    if (bufferPos_ == fileBuffer_.size()) {
      // bufferStart_ advances by the old buffer's size before the resize loses it. With 65,536
      // bytes consumed, the next buffer starts at position 65,536.
      bufferStart_ += static_cast<std::int64_t>(fileBuffer_.size());
      fileBuffer_.resize(kFileBufferSize);
      const std::size_t got = std::fread(fileBuffer_.data(), 1, kFileBufferSize, file_);
      fileBuffer_.resize(got);
      bufferPos_ = 0;
      if (got == 0) {
        if (std::ferror(file_)) throw FileSystemError(std::strerror(errno), false);
        // Bytes copied in earlier rounds stay in the caller's buffer, so its contents are partial
        // after this throw.
        throw FormatError("read past the end of the file");
      }
    }
    const std::size_t take = std::min(length, fileBuffer_.size() - bufferPos_);
    std::memcpy(out, fileBuffer_.data() + bufferPos_, take);
    bufferPos_ += take;
    out += take;
    length -= take;
  }
}

void TagStream::WriteTag(std::uint16_t id, std::uint8_t kind, std::uint8_t count) {
  // Low byte of the id first: 0x1234 is stored as 34 12, then kind and count.
  const unsigned char bytes[4] = {static_cast<unsigned char>(id & 0xFF),
                                  static_cast<unsigned char>(id >> 8), kind, count};
  Put(bytes, 4);
}

Tag TagStream::ReadTag() {
  unsigned char bytes[4];
  Get(bytes, 4);
  return Tag{static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)), bytes[2], bytes[3]};
}

void TagStream::WriteByte(std::int64_t value) {
  const auto byte = static_cast<unsigned char>(value & 0xFF);
  Put(&byte, 1);
}

std::uint8_t TagStream::ReadByte() {
  unsigned char byte;
  Get(&byte, 1);
  return byte;
}

void TagStream::WriteU16(std::int64_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                  static_cast<unsigned char>((value >> 8) & 0xFF)};
  Put(bytes, 2);
}

std::uint16_t TagStream::ReadU16() {
  unsigned char bytes[2];
  Get(bytes, 2);
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void TagStream::WriteU32(std::uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value & 0xFF),
                                  static_cast<unsigned char>((value >> 8) & 0xFF),
                                  static_cast<unsigned char>((value >> 16) & 0xFF),
                                  static_cast<unsigned char>((value >> 24) & 0xFF)};
  Put(bytes, 4);
}

std::uint32_t TagStream::ReadU32() {
  unsigned char b[4];
  Get(b, 4);
  // Widened before shifting, because a top byte of 128 or more shifted left by 24 would not fit a
  // signed int.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void TagStream::WriteDouble(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  unsigned char bytes[8];
  // Goes by the bit pattern, so every value round-trips exactly whatever the host's byte order.
  // 1.0 becomes six zero bytes, then F0 3F.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
  Put(bytes, 8);
}

double TagStream::ReadDouble() {
  unsigned char bytes[8];
  Get(bytes, 8);
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void TagStream::WriteText(std::string_view text, std::size_t length) {
  if (length > text.size()) length = text.size();
  if (length > 0) Put(text.data(), length);
}

void TagStream::WriteTextItem(std::uint16_t id, std::string_view text) {
  // The count field is one byte: a 300-byte text is announced and written as 255 bytes. The cut
  // counts bytes, so it may fall inside a multi-byte character.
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
  // The memory modes are tested first because they leave reading_ at whatever an earlier file open
  // set.
  if (memory_ != nullptr) return static_cast<std::int64_t>(memoryPos_);
  if (memoryWrite_) return static_cast<std::int64_t>(memoryOut_.size());
  if (file_ == nullptr && out_ == nullptr) return 0;
  // Reading: the buffer's start plus what was taken of it; writing: what is in the file
  // plus what waits in the buffer.
  return reading_ ? bufferStart_ + static_cast<std::int64_t>(bufferPos_)
                  : bufferStart_ + static_cast<std::int64_t>(fileBuffer_.size());
}

std::int64_t TagStream::Length() const {
  if (memoryWrite_) return static_cast<std::int64_t>(memoryOut_.size());
  // Fixed when a source is opened for reading; it stays 0 while writing to a file, where Position
  // gives the bytes so far.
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
    // Only lets go of the ReplacementFile; finishing it remains the caller's job.
    out_ = nullptr;
  }
  if (file_ != nullptr) {
    std::FILE* file = file_;
    // Cleared before fclose so that a throw below cannot lead the destructor to close the handle
    // twice.
    file_ = nullptr;
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed) throw FileSystemError(std::strerror(errno), false);
  }
  memory_ = nullptr;
  memoryWrite_ = false;
}

void TagStream::Abort() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  out_ = nullptr;
  // memoryOut_ is left alone, so Buffer() still returns the written bytes after Close or Abort.
  fileBuffer_.clear();
  bufferPos_ = 0;
  bufferStart_ = 0;
  memory_ = nullptr;
  memoryWrite_ = false;
}

}  // namespace morvik
