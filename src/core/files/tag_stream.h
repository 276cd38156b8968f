// The binary framing of CUT files: typed little-endian values, each preceded by a 4-byte tag.
#pragma once

#include <bit>  // endian
#include <cstdint>
#include <cstdio>   // FILE
#include <cstring>  // memcpy
#include <functional>
#include <memory>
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
//
// A file is read and written through a buffer of the stream's own, and the primitives are
// inline: a drawing is millions of values of a few bytes, and a call and a test of the mode
// per value cost more than the value. Each primitive copies its bytes straight into or out
// of the buffer while it has room; everything else (filling, flushing, memory writing, the
// fault seam, the end of the data) goes through one out-of-line path.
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

  void WriteTag(std::uint16_t id, std::uint8_t kind, std::uint8_t count) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(id & 0xFF),
                                    static_cast<unsigned char>(id >> 8), kind, count};
    Put(bytes, 4);
  }
  void WriteTag(const Tag& tag) { WriteTag(tag.id, tag.kind, tag.count); }
  Tag ReadTag() {
    unsigned char bytes[4];
    Get(bytes, 4);
    return Tag{static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)), bytes[2], bytes[3]};
  }

  // Integer fields written with kind 1 or 2 keep only their low 8 or 16 bits.
  void WriteByte(std::int64_t value) {
    const auto byte = static_cast<unsigned char>(value & 0xFF);
    Put(&byte, 1);
  }
  std::uint8_t ReadByte() {
    unsigned char byte;
    Get(&byte, 1);
    return byte;
  }
  void WriteU16(std::int64_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                    static_cast<unsigned char>((value >> 8) & 0xFF)};
    Put(bytes, 2);
  }
  std::uint16_t ReadU16() {
    unsigned char bytes[2];
    Get(bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  }
  void WriteU32(std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value & 0xFF),
                                    static_cast<unsigned char>((value >> 8) & 0xFF),
                                    static_cast<unsigned char>((value >> 16) & 0xFF),
                                    static_cast<unsigned char>((value >> 24) & 0xFF)};
    Put(bytes, 4);
  }
  void WriteI32(std::int32_t value) { WriteU32(static_cast<std::uint32_t>(value)); }
  std::uint32_t ReadU32() {
    unsigned char b[4];
    Get(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }
  std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
  // Doubles are stored as their IEEE 754 bits, little-endian.
  void WriteDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if constexpr (std::endian::native != std::endian::little) bits = ByteSwapped(bits);
    Put(&bits, 8);
  }
  double ReadDouble() {
    std::uint64_t bits;
    Get(&bits, 8);
    if constexpr (std::endian::native != std::endian::little) bits = ByteSwapped(bits);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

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
  // With a seam every write takes the slow path.
  void SetWriteFault(std::function<bool(std::int64_t)> fault);

  // Flushes and closes; throws FileSystemError when the data could not be written.
  void Close();
  // Closes without raising further errors.
  void Abort();

 private:
  static std::uint64_t ByteSwapped(std::uint64_t bits) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = (swapped << 8) | ((bits >> (8 * i)) & 0xFF);
    return swapped;
  }
  void Put(const void* bytes, std::size_t length) {
    // Nothing to copy; a memory stream has no buffer yet, and memcpy must not see its null.
    if (length == 0) return;
    if (static_cast<std::size_t>(putEnd_ - put_) >= length) {
      std::memcpy(put_, bytes, length);
      put_ += length;
      return;
    }
    PutSlow(bytes, length);
  }
  void PutSlow(const void* bytes, std::size_t length);
  void Get(void* bytes, std::size_t length) {
    if (length == 0) return;
    if (static_cast<std::size_t>(getEnd_ - get_) >= length) {
      std::memcpy(bytes, get_, length);
      get_ += length;
      return;
    }
    GetSlow(bytes, length);
  }
  void GetSlow(void* bytes, std::size_t length);
  // Makes the fast paths take the slow one: nothing open, memory writing, a fault seam.
  void NoRoom();

  void FlushOut();
  std::FILE* file_ = nullptr;       // reading
  ReplacementFile* out_ = nullptr;  // writing
  std::unique_ptr<unsigned char[]> fileBuffer_;
  std::size_t fileBufferSize_ = 0;
  // Reading: the bytes of the buffer or of the memory still to take. Writing a file: the
  // free room of the buffer. Empty where every value goes through the slow path.
  const unsigned char* get_ = nullptr;
  const unsigned char* getEnd_ = nullptr;
  unsigned char* put_ = nullptr;
  unsigned char* putEnd_ = nullptr;
  std::int64_t bufferStart_ = 0;  // file position of fileBuffer_[0]
  bool reading_ = false;
  const unsigned char* memory_ = nullptr;  // memory read mode when non-null
  std::size_t memorySize_ = 0;
  bool memoryWrite_ = false;
  std::string memoryOut_;
  std::int64_t length_ = 0;
  bool lastOpenNotFound_ = false;
  std::function<bool(std::int64_t)> writeFault_;
};

}  // namespace morvik
