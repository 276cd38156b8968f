// The binary framing of CUT files: typed little-endian values, each preceded by a 4-byte tag.
#pragma once

#include <cstdint>
#include <cstdio>   // FILE
#include <cstring>  // memcpy
#include <functional>
#include <string>
#include <string_view>

namespace morvik {

class ReplacementFile;

// Value kinds a tag announces.
enum TagKind : std::uint8_t {
  kTagGroup = 0,
  kTagByte = 1,
  kTagU16 = 2,
  kTagU32 = 3,
  kTagDouble = 4,
  kTagText = 5,
};

struct Tag {
  std::uint16_t id = 0;
  std::uint8_t kind = 0;
  std::uint8_t count = 0;
  friend bool operator==(const Tag&, const Tag&) = default;
};

// One stream per load or save. Every primitive throws on failure: FileSystemError for a
// platform error, FormatError for a read past the end of the data. No primitive reports
// errors through a return value. The stream closes its file when destroyed.
class TagStream {
 public:
  TagStream() = default;
  ~TagStream();
  TagStream(const TagStream&) = delete;
  TagStream& operator=(const TagStream&) = delete;

  // Writes into `file`, which the caller started and finishes after Close; it must outlive
  // the stream's writing.
  void OpenForWrite(ReplacementFile& file);
  // Opens the file for binary reading; false when it cannot be opened, with the cause kept
  // for LastOpenFailedNotFound. Only a regular file is opened: a FIFO would block the open
  // and a device might never end. Other programs may keep the file open meanwhile.
  bool OpenForRead(const std::string& path);
  bool LastOpenFailedNotFound() const { return lastOpenNotFound_; }

  // Reads from a copy-free view of bytes held by the caller (fuzzing, tests, previews).
  void OpenMemory(const void* data, std::size_t size);
  // Writes into an in-memory buffer, fetched with Buffer().
  void OpenMemoryForWrite();
  const std::string& Buffer() const { return memoryOut_; }

  void WriteTag(std::uint16_t id, std::uint8_t kind, std::uint8_t count);
  void WriteTag(const Tag& tag) { WriteTag(tag.id, tag.kind, tag.count); }
  Tag ReadTag();

  // Integer fields written with kind 1 or 2 keep only their low 8 or 16 bits.
  void WriteByte(std::int64_t value);
  std::uint8_t ReadByte();
  void WriteU16(std::int64_t value);
  std::uint16_t ReadU16();
  void WriteU32(std::uint32_t value);
  void WriteI32(std::int32_t value) { WriteU32(static_cast<std::uint32_t>(value)); }
  std::uint32_t ReadU32();
  std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
  void WriteDouble(double value);
  double ReadDouble();

  // Writes `length` bytes of the text, no terminator.
  void WriteText(std::string_view text, std::size_t length);
  // Writes a text item: its tag (kind 5, count = length cut to 255) and its bytes.
  void WriteTextItem(std::uint16_t id, std::string_view text);
  std::string ReadText(std::size_t length);

  void WriteRaw(const void* bytes, std::size_t length);
  void ReadRaw(void* bytes, std::size_t length);

  std::int64_t Position() const;
  std::int64_t Length() const;

  // A test seam: asked before every write with the bytes written so far; true makes that
  // write fail as a full disk would.
  void SetWriteFault(std::function<bool(std::int64_t)> fault) { writeFault_ = std::move(fault); }

  // Flushes and closes; throws FileSystemError when the data could not be written.
  void Close();
  // Closes without raising further errors.
  void Abort();

 private:
  void Put(const void* bytes, std::size_t length);
  // The common case inline: the bytes are in the file buffer already.
  void Get(void* bytes, std::size_t length) {
    if (file_ != nullptr && reading_ && fileBuffer_.size() - bufferPos_ >= length) {
      std::memcpy(bytes, fileBuffer_.data() + bufferPos_, length);
      bufferPos_ += length;
      return;
    }
    GetSlow(bytes, length);
  }
  void GetSlow(void* bytes, std::size_t length);

  // Files are read and written through a buffer of our own: the values are a few bytes each,
  // and a library call per value would cost more than the value.
  void FlushOut();
  std::FILE* file_ = nullptr;       // reading
  ReplacementFile* out_ = nullptr;  // writing
  std::string fileBuffer_;
  std::size_t bufferPos_ = 0;     // reading: next byte of fileBuffer_
  std::int64_t bufferStart_ = 0;  // file position of fileBuffer_[0]
  bool reading_ = false;
  const unsigned char* memory_ = nullptr;  // memory read mode when non-null
  std::size_t memorySize_ = 0;
  std::size_t memoryPos_ = 0;
  bool memoryWrite_ = false;
  std::string memoryOut_;
  std::int64_t length_ = 0;
  bool lastOpenNotFound_ = false;
  std::function<bool(std::int64_t)> writeFault_;
};

}  // namespace morvik
