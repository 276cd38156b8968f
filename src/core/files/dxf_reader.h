// Reads an ASCII DXF drawing into layers and cut objects.
#pragma once

#include <cstdint>
#include <cstdio>  // FILE
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/file_result.h"
#include "model/cut_object_list.h"
#include "model/layer_list.h"
#include "model/load_control.h"

namespace morvik {

class Arc;
class Circle;

// How a load shares its work among threads. Whatever they say, the drawing, the result and
// the cancel are those of a read on the calling thread alone.
struct DxfLoadThreads {
  // At most this many threads read the ENTITIES section and compute the objects' bounds; 0
  // takes one per core, 1 reads on the calling thread only.
  unsigned threads = 0;
  // A thread gets at least this many bytes of the section: below it a thread costs more
  // than it saves.
  std::int64_t leastShare = std::int64_t{4} << 20;
};

// Loads the DXF file at `path` into the empty `layers` and `objects`. Results: Ok,
// OutOfMemory, FileNotFound, FileError, InvalidContents, NoValidData, Cancelled. On failure
// the lists keep what was read and the caller discards them.
FileResult LoadDxf(const std::string& path, LayerList& layers, CutObjectList& objects,
                   LoadControl& control, const DxfLoadThreads& threads = {});

// The same from bytes in memory; `name` is only shown in the progress message.
FileResult LoadDxfFromMemory(const void* data, std::size_t size, const std::string& name,
                             LayerList& layers, CutObjectList& objects, LoadControl& control,
                             const DxfLoadThreads& threads = {});

// The layers of a drawing as they were when its entities began, by name: the first layer of
// each name, as a scan from the front finds it. Later layers only follow these, so what is
// found here stays what the whole table gives.
class DxfLayerNames {
 public:
  // The name last found: neighbouring objects usually share their layer, and then the hash is
  // skipped.
  struct Last {
    std::string_view name;
    std::int32_t index = -1;
    bool known = false;
  };
  explicit DxfLayerNames(const LayerList& layers);
  DxfLayerNames(const DxfLayerNames&) = delete;
  DxfLayerNames& operator=(const DxfLayerNames&) = delete;
  // The layer index of `name`, or -1.
  std::int32_t Find(std::string_view name, Last& last) const;
  const LayerRecord& At(std::int32_t index) const {
    return records_[static_cast<std::size_t>(index)];
  }

 private:
  std::vector<LayerRecord> records_;
  std::unordered_map<std::string_view, std::int32_t> byName_;  // views of records_' names
};

// One load's reader. The line and group primitives are public so that their rules can be
// tested on their own.
class DxfReader {
 public:
  static constexpr std::size_t kValueCapacity = 1024;

  // A reader of its own task: no progress, no pump, never cancelled.
  DxfReader();
  // A reader that shows its position through `control`, pumps through it and stops when it is
  // cancelled. Not owned.
  explicit DxfReader(LoadControl& control);
  ~DxfReader();
  DxfReader(const DxfReader&) = delete;
  DxfReader& operator=(const DxfReader&) = delete;

  // Opens the file (throws FileSystemError); other programs may keep it open meanwhile.
  void Open(const std::string& path);
  // Reads from bytes held by the caller, without copying them.
  void OpenMemory(const void* data, std::size_t size);
  std::int64_t Length() const { return length_; }
  std::int64_t Position() const { return consumedBefore_ + static_cast<std::int64_t>(pos_); }

  // Reads one line of at most capacity - 1 bytes (and never more than kValueCapacity - 1) into
  // `buffer`, terminated; a longer line is cut there and its remainder comes as the next line. LF,
  // CR LF and (once a CR without LF was seen) CR alone end lines. False at the end of the file.
  bool ReadLine(char* buffer, std::size_t capacity);

  // Pumps events now and then and tests the task's cancel then (throws CancelError), then reads a
  // code line and a value line. False at the end of the file; FormatError for a code line that
  // holds anything but digits, blanks and '-'.
  bool ReadGroup();

  bool ReadHeader(CutObjectList& objects);
  bool ReadTables(LayerList& layers);
  bool ReadEntities(CutObjectList& objects);

  // How a stretch of the ENTITIES section ended: at a limit, at its ENDSEC, or at the end of
  // the file (or inside an entity cut short by it).
  enum class PartEnd { Limit, EndSection, EndOfFile };
  // Reads entities into `objects` until ENDSEC, the end of the file, or the first entity
  // whose (0, name) group starts at or after `limit`, which is left current. With `resume`
  // the current group is taken as the first, else the next group is read first.
  PartEnd ReadEntitiesUntil(CutObjectList& objects, std::int64_t limit, bool resume);
  // Objects go to `share` instead of a list (null: to the list again).
  void ShareObjects(std::vector<std::unique_ptr<CutObject>>* share) { share_ = share; }
  // Each object's bounds are computed as it is kept, while its bytes are still in the cache.
  void ComputeBoundsAsRead() { boundsAsRead_ = true; }
  bool BoundsAsRead() const { return boundsAsRead_; }
  // Each object kept gets its layer index, state and colour from `names` while it is in the
  // cache, unless its layer is not among them (a table may follow the entities): its number
  // in the list or the share goes to `unresolved` then. Not owned; null stops it.
  void ResolveLayersAsRead(const DxfLayerNames* names) { layerNames_ = names; }

  // Of the objects kept: whether the bounds computed as they were read are finite numbers,
  // and those left for the resolution of layers after the load.
  bool boundsFinite = true;
  std::vector<std::size_t> unresolved;

  // Where the current group's code line started.
  std::int64_t GroupStart() const { return groupStart_; }
  // Goes to `position` (from the start of the file); the next read starts there.
  void Seek(std::int64_t position);
  // Goes to the first line at or after `from` and before `before` that looks like the
  // (0, name) group of an entity, so that the next ReadGroup reads it. Only a guess: a read from
  // the start might see that line otherwise. False when there is none.
  bool SeekEntityNear(std::int64_t from, std::int64_t before);
  // Shows `position` unless a later one was shown already.
  void ShowPosition(std::int64_t position);

  std::int32_t groupCode = 0;
  // The value line of the current group, valid until the next read.
  std::string_view groupValue;
  bool crOnly = false;

  // Reports the file position to the task's progress, often enough to move the bar smoothly.
  void ReportPosition();

 private:
  // Makes sure the next `want` bytes are in the buffer, unless the file ends first.
  void Fill(std::size_t want);
  // The next line as a view into the buffer, cut after `kept` bytes (at most
  // kValueCapacity - 1).
  bool NextLine(std::string_view& line, std::size_t kept = kValueCapacity - 1);
  // Moves past the line end at p[i] (p is the buffer at the position), or past i bytes when
  // p[i] ends no line.
  void EndLine(const char* p, std::size_t i, std::size_t available);
  // Reads the code line of the next group as ReadGroup does, leaving its value line for
  // exactly one of TakeText, TakeReal or SkipValue.
  bool ReadCode();
  // The value line as ReadGroup reads it into groupValue.
  std::string_view TakeText();
  // The value line's number, as ParseReal reads the line.
  double TakeReal();
  void SkipValue();
  // Takes the groups every entity shares (layer, colour); false for another code.
  bool TakeCommon(CutObject& object);
  bool Is(int code, std::string_view value) const {
    return groupCode == code && groupValue == value;
  }
  // Reads one entity's groups after its (0, name) group and appends the object; leaves the
  // next code-0 group current. False at the end of the file.
  bool ReadEntity(std::string_view name, bool& haveGroup);
  // One reader per entity kind, each as ReadEntity; `haveGroup` is false once the file ended.
  void ReadLineEntity(bool& haveGroup);
  // `arc` is the circle itself when it is an arc, else null.
  void ReadCircleEntity(std::unique_ptr<Circle> circle, Arc* arc, bool& haveGroup);
  void ReadEllipseEntity(bool& haveGroup);
  void ReadLwPolylineEntity(bool& haveGroup);
  void ReadPolylineEntity(bool& haveGroup);
  void ReadSplineEntity(bool& haveGroup);
  // Reads the groups up to the next code 0, handing each code to `take`, which takes the
  // value and returns true, or returns false to skip it.
  template <typename Take>
  void ReadGroups(bool& haveGroup, Take&& take);
  // Reserves room for the number of elements a group declares, as far as the rest of the file
  // could hold them.
  template <typename T>
  void Reserve(std::vector<T>& array, std::string_view declared, int leastBytes) const;
  // Appends the read object to the list or the share unless the file ended inside it or the
  // load is being cancelled.
  void Keep(std::unique_ptr<CutObject> object, bool haveGroup);

  std::FILE* file_ = nullptr;
  std::vector<char> storage_;
  const char* data_ = nullptr;  // the buffered bytes, data_[0..size_)
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  bool endOfFile_ = false;
  std::int64_t consumedBefore_ = 0;
  std::int64_t length_ = 0;
  std::int64_t reported_ = -1;
  std::int64_t groupStart_ = 0;
  CutObjectList* objects_ = nullptr;  // where the entities being read go
  std::vector<std::unique_ptr<CutObject>>* share_ = nullptr;
  bool boundsAsRead_ = false;
  const DxfLayerNames* layerNames_ = nullptr;
  DxfLayerNames::Last lastLayer_;
  LoadControl quiet_;
  LoadControl& control_;
  // Groups read between two calls of the event pump.
  ThrottledPump pump_{control_, 256};
};

}  // namespace morvik
