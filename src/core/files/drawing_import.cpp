// Shared pieces of the SVG and HPGL readers.
#include "files/drawing_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "files/aci_palette.h"
#include "files/object_bounds.h"
#include "model/load_control.h"

namespace morvik {

namespace {

// Owns one descriptor, so each return or throw in ReadRegularFile closes it. Copying is deleted
// because two owners would close the same number twice; a negative value from a failed open is
// held but not closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// One infinite or NaN coordinate is enough to fail the box.
bool Finite(const Bounds& b) {
  return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) &&
         std::isfinite(b.maxY);
}

}  // namespace

// A box that starts inverted, with minima at +infinity and maxima at -infinity, takes over the
// first finite `b` whole. A NaN in `b` would be dropped silently by these comparisons, which is
// why Finish tests each box before including it.
void IncludeExtents(Bounds& extents, const Bounds& b) {
  extents.minX = std::min(extents.minX, b.minX);
  extents.minY = std::min(extents.minY, b.minY);
  extents.maxX = std::max(extents.maxX, b.maxX);
  extents.maxY = std::max(extents.maxY, b.maxY);
}

// A count of zero gives no line, so an import that left nothing out returns an empty list.
std::vector<std::string> ImportNoteLines(const ImportNotes& notes) {
  std::vector<std::string> lines;
  const auto add = [&](const char* label, std::int64_t count) {
    if (count > 0) lines.push_back(label + std::to_string(count));
  };
  add("Clip paths ignored: ", notes.clipPathsIgnored);
  add("Text skipped: ", notes.textSkipped);
  add("Unknown instructions skipped: ", notes.unknownInstructions);
  return lines;
}

// Two skipped clip paths and one skipped text give "Clip paths ignored: 2; Text skipped: 1"; with
// no notes the message is empty.
std::string ImportNotesMessage(const ImportNotes& notes) {
  std::string message;
  for (const std::string& line : ImportNoteLines(notes)) {
    if (!message.empty()) message += "; ";
    message += line;
  }
  return message;
}

std::vector<char> ReadRegularFile(const std::string& path) {
  // Non-blocking, so that opening a FIFO does not wait for a writer before the check.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  // The second argument is true when the path leads to nothing (ENOENT, ENOTDIR) and false for
  // other failures, such as a refused permission.
  if (file.Get() < 0) {
    throw FileSystemError(std::strerror(errno), errno == ENOENT || errno == ENOTDIR);
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw FileSystemError(std::strerror(errno), false);
  // The type is asked of the open descriptor, not of the path, so the file checked is the one read
  // even if the path is replaced meanwhile.
  if (!S_ISREG(status.st_mode)) throw FileSystemError("not a regular file", false);
  // The size is taken once: bytes appended to the file later are not read.
  std::vector<char> bytes(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
  std::size_t got = 0;
  while (got < bytes.size()) {
    // A read may deliver less than was asked for, so each pass continues at `got`; an interrupted
    // call is simply repeated.
    const ssize_t n = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileSystemError(std::strerror(errno), false);
    }
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Compares the squared differences of the three 8-bit channels over the numbers 1 to 255; 0 is
// never returned. The strict comparison keeps the lowest number when several are equally near.
std::int32_t NearestColourNumber(Rgb colour) {
  const auto channel = [](Rgb c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  std::int32_t best = 7;
  long bestDistance = std::numeric_limits<long>::max();
  for (std::int32_t n = 1; n < 256; ++n) {
    const Rgb p = AciPalette[static_cast<std::size_t>(n)];
    long distance = 0;
    for (int shift : {0, 8, 16}) {
      const long d = channel(colour, shift) - channel(p, shift);
      distance += d * d;
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = n;
    }
  }
  return best;
}

// The first call for a name creates the layer and fixes its colour; later calls return the same
// index and ignore `colourNumber`. The index is taken before the append, when the count equals the
// new layer's position. A number of 300 is clamped to 255 so that the palette lookup stays in
// range.
std::int32_t DrawingBuilder::Layer(const std::string& name, std::int32_t colourNumber) {
  const auto found = layerByName_.find(name);
  if (found != layerByName_.end()) return found->second;
  const auto index = static_cast<std::int32_t>(layers_.Count());
  colourNumber = std::clamp(colourNumber, 0, 255);
  layers_.Append(
      LayerRecord{name, colourNumber, AciPalette[static_cast<std::size_t>(colourNumber)], 1});
  layerByName_.emplace(name, index);
  return index;
}

// Keeps the exact colour in the object and stores the nearest palette number beside it. The map
// remembers that number, so the palette is searched once per distinct colour and not once per
// object. `layer` must be a valid index, as its name is copied from the list.
void DrawingBuilder::Append(std::unique_ptr<CutObject> object, std::int32_t layer, Rgb colour) {
  auto number = numberByColour_.find(colour);
  if (number == numberByColour_.end()) {
    number = numberByColour_.emplace(colour, NearestColourNumber(colour)).first;
  }
  object->layerIndex = layer;
  object->layerName = layers_.At(layer)->name;
  object->colourNumber = number->second;
  object->colour = colour;
  object->enabled = 1;
  objects_.Append(std::move(object));
}

// Only the palette lookup is clamped: a number of 256 is stored as 256 and gets the colour of
// entry 255.
void DrawingBuilder::AppendNumbered(std::unique_ptr<CutObject> object, std::int32_t layer,
                                    std::int32_t colourNumber) {
  object->layerIndex = layer;
  object->layerName = layers_.At(layer)->name;
  object->colourNumber = colourNumber;
  object->colour = AciPalette[static_cast<std::size_t>(std::clamp(colourNumber, 0, 255))];
  object->enabled = 1;
  objects_.Append(std::move(object));
}

// Comes after the last object has been appended, since the extents are taken from the list as it
// stands. An empty drawing is NoValidData even if the operator has cancelled; the extents and
// limits are set only on the way to Ok.
FileResult DrawingBuilder::Finish(Point limMin, Point limMax,
                                  const std::optional<Bounds>& extents) {
  if (objects_.Count() == 0) return FileResult::NoValidData;
  control_.PumpEvents();
  if (control_.Cancelled()) return FileResult::Cancelled;
  Bounds box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // Extents given by the caller are used as they are, and the objects' bounds are then not
  // recalculated here.
  if (extents) {
    if (!Finite(*extents)) return FileResult::InvalidContents;
    box = *extents;
  } else {
    RecalcAllBounds(objects_, &control_);
    for (std::size_t n = 0; n < objects_.Count(); ++n) {
      const Bounds& b = objects_.At(n).bounds;
      // Every coordinate was finite, but a shape can still overflow (a radius near the
      // largest double): such a drawing cannot be shown, laid out or cut.
      if (!Finite(b)) return FileResult::InvalidContents;
      IncludeExtents(box, b);
    }
  }
  objects_.extMin = {box.minX, box.minY};
  objects_.extMax = {box.maxX, box.maxY};
  // Limits without a positive width and height fall back to the extents: (0, 0) to (0, 50) has no
  // width. The comparison is negated so that a NaN counts as empty, and the finite tests catch an
  // infinite corner, which would pass it.
  const bool emptyLimits = !(limMax.x > limMin.x && limMax.y > limMin.y) ||
                           !std::isfinite(limMin.x) || !std::isfinite(limMin.y) ||
                           !std::isfinite(limMax.x) || !std::isfinite(limMax.y);
  objects_.limMin = emptyLimits ? objects_.extMin : limMin;
  objects_.limMax = emptyLimits ? objects_.extMax : limMax;
  return FileResult::Ok;
}

}  // namespace morvik
