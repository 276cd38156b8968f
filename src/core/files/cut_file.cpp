// The CUT file reader and writer: the header, the container records in order, the objects
// and the settings bundle, with the results, progress and cancelling of a whole load or save.
#include "files/cut_file.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "files/cut_records.h"
#include "files/cut_tags.h"
#include "files/object_bounds.h"
#include "files/object_records.h"
#include "files/settings_records.h"
#include "files/tag_reader.h"
#include "files/tag_stream.h"
#include "model/load_control.h"
#include "prefs/replacement_file.h"

namespace morvik {

namespace {

// ReadBody skips exactly as many bytes as CutFileHeader produces, so a new value here would shift
// the first tag in every existing file.
constexpr std::size_t kHeaderSize = 128;

void WriteBody(TagStream& out, const LayerList& layers, const CutObjectList& objects,
               const DocumentSettings& settings, Progress& progress) {
  const std::string header = CutFileHeader();
  out.WriteRaw(header.data(), header.size());

  out.WriteTag(kTagLayerList, kTagGroup, 1);
  WriteI32Item(out, kTagLayerCount, static_cast<std::int32_t>(layers.Count()));
  for (const LayerRecord& layer : layers.Records()) WriteLayerRecord(out, layer);

  out.WriteTag(kTagObjectList, kTagGroup, 5);
  WriteI32Item(out, kTagObjectCount, static_cast<std::int32_t>(objects.Count()));
  WritePointItem(out, kTagExtMin, objects.extMin);
  WritePointItem(out, kTagExtMax, objects.extMax);
  WritePointItem(out, kTagLimMin, objects.limMin);
  WritePointItem(out, kTagLimMax, objects.limMax);
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    WriteObjectRecord(out, objects.At(n));
    progress.Step();
  }

  out.WriteTag(kTagSettings, kTagGroup, 4);
  out.WriteTag(kTagCutSpecification, kTagGroup, 0);
  WriteSettingsRecord(out, settings.cutSpecification);
  out.WriteTag(kTagOutputSettings, kTagGroup, 0);
  WriteSettingsRecord(out, settings.outputSettings);
  out.WriteTag(kTagSortSettings, kTagGroup, 0);
  WriteSortSettings(out, settings.sortSettings);
  out.WriteTag(kTagCutOrder, kTagGroup, 0);
  WriteCutOrder(out, settings.cutOrder);
  // After the bundle, so that a reader without the options opens the file without them; and
  // only when one is set, so that a drawing without them saves the bytes it always did.
  if (settings.outputSettings.HasJobOptions()) WriteJobOptionsRecord(out, settings.outputSettings);
  if (settings.sortSettings.HasTravelOptions()) WriteTravelOptionsRecord(out, settings.sortSettings);
}

void PumpThenCheckCancel(ThrottledPump& pump, const LoadControl& control) {
  pump.Tick();
  if (control.Cancelled()) throw CancelError();
}

void ReadBody(TagStream& in, LayerList& layers, CutObjectList& objects, DocumentSettings& settings,
              LoadControl& control) {
  char header[kHeaderSize];
  in.ReadRaw(header, sizeof header);  // not checked: files with any header load

  ThrottledPump pump(control, 16);
  const Tag layerList = ExpectGroupTag(in, kTagLayerList);
  std::int32_t layerCount = 0;
  for (int i = 0; i < layerList.count; ++i) {
    const Tag tag = in.ReadTag();
    if (tag.id != kTagLayerCount || tag.kind != kTagU32 || tag.count != 1) {
      throw FormatError("unexpected item in the layer list");
    }
    layerCount = in.ReadI32();
  }
  if (layerCount <= 0) throw FormatError("no layer");
  // One record at a time: a count far larger than the data ends at the data's end.
  for (std::int32_t n = 0; n < layerCount; ++n) {
    PumpThenCheckCancel(pump, control);
    layers.Append(ReadLayerRecord(in));
  }

  const Tag objectList = ExpectGroupTag(in, kTagObjectList);
  std::int32_t objectCount = 0;
  for (int i = 0; i < objectList.count; ++i) {
    const Tag tag = in.ReadTag();
    switch (tag.id) {
      case kTagObjectCount:
        if (tag.kind != kTagU32 || tag.count != 1)
          throw FormatError("object count of the wrong kind");
        objectCount = in.ReadI32();
        break;
      case kTagExtMin:
        ExpectPointKind(tag);
        objects.extMin = ReadPointValue(in);
        break;
      case kTagExtMax:
        ExpectPointKind(tag);
        objects.extMax = ReadPointValue(in);
        break;
      case kTagLimMin:
        ExpectPointKind(tag);
        objects.limMin = ReadPointValue(in);
        break;
      case kTagLimMax:
        ExpectPointKind(tag);
        objects.limMax = ReadPointValue(in);
        break;
      default: throw FormatError("unexpected item in the object list");
    }
  }
  if (objectCount <= 0) throw FormatError("no object");
  ThrottledPump objectPump(control, 64);
  for (std::int32_t n = 0; n < objectCount; ++n) {
    PumpThenCheckCancel(objectPump, control);
    control.progress().SetPosition(in.Position());
    const Tag group = ExpectGroupTag(in, kTagObject);
    const Tag kindTag = in.ReadTag();
    if (kindTag.id != kTagKind || group.count < 2)
      throw FormatError("object record without its kind");
    auto object = CutObjectList::CreateObject(ReadIntegerValue(in, kindTag));
    if (!object) throw FormatError("unknown object kind");
    ReadObjectRecord(in, *object, group.count - 1);
    objects.Append(std::move(object));
  }

  settings.Reset();
  const Tag bundle = ExpectGroupTag(in, kTagSettings);
  for (int i = 0; i < bundle.count; ++i) {
    const Tag marker = in.ReadTag();
    if (marker.kind != kTagGroup || marker.count != 0)
      throw FormatError("unexpected settings item");
    switch (marker.id) {
      case kTagCutSpecification: ReadSettingsRecord(in, settings.cutSpecification); break;
      case kTagOutputSettings: ReadSettingsRecord(in, settings.outputSettings); break;
      case kTagSortSettings: ReadSortSettings(in, settings.sortSettings); break;
      case kTagCutOrder: ReadCutOrder(in, settings.cutOrder, objects.Count()); break;
      default: throw FormatError("unexpected settings record");
    }
  }
  // What follows the bundle was never read before the job options were added: a record this
  // reader does not know, and anything after it, is left alone as it always was.
  while (in.Length() - in.Position() >= 4) {
    const Tag next = in.ReadTag();
    if (next.kind != kTagGroup) break;
    if (next.id == kTagJobOptions) {
      ReadJobOptionsRecord(in, next, settings.outputSettings);
    } else if (next.id == kTagTravelOptions) {
      ReadTravelOptionsRecord(in, next, settings.sortSettings);
    } else {
      break;
    }
  }
}

template <typename OpenFn>
FileResult LoadWith(OpenFn&& open, const std::string& name, LayerList& layers,
                    CutObjectList& objects, DocumentSettings& settings, LoadControl& control) {
  if (control.Cancelled()) return FileResult::Cancelled;
  FileResult error = FileResult::Ok;
  try {
    TagStream in;
    if (!open(in))
      return in.LastOpenFailedNotFound() ? FileResult::FileNotFound : FileResult::FileError;
    ProgressScope scope(control.progress(), "Loading file " + name + " (Press ESC key to cancel)",
                        100, in.Length());
    try {
      ReadBody(in, layers, objects, settings, control);
    } catch (const std::bad_alloc&) {
      error = FileResult::OutOfMemory;
    } catch (const FileSystemError& e) {
      error = e.NotFound() ? FileResult::FileNotFound : FileResult::FileError;
    } catch (...) {
      error = control.Cancelled() ? FileResult::Cancelled : FileResult::InvalidContents;
    }
    in.Abort();
  } catch (const std::bad_alloc&) {
    error = FileResult::OutOfMemory;
  }
  if (control.Cancelled()) return FileResult::Cancelled;
  if (error != FileResult::Ok) return error;
  if (objects.Count() == 0 || layers.Count() == 0) return FileResult::InvalidContents;
  // The layout places the drawing by its extents: ones that are not finite would fail every
  // output later with a message about the operator's options instead of the file.
  for (const Point& p : {objects.extMin, objects.extMax}) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return FileResult::InvalidContents;
  }
  RecalcAllBounds(objects);
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    // Binary files can hold any double: geometry that is not finite cannot be shown or cut.
    const Bounds& b = objects.At(n).bounds;
    if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) ||
        !std::isfinite(b.maxY)) {
      return FileResult::InvalidContents;
    }
  }
  return FileResult::Ok;
}

}  // namespace

std::string CutFileHeader() {
  std::string header(kHeaderSize, '\0');
  // The signature is exactly 16 characters long, so the replacement keeps the total at 128 bytes
  // and the version starts right behind it. Bytes 17 to 19 stay zero and complete the 32-bit
  // number.
  header.replace(0, 16, "KORVANTA CUTTING");
  header[16] = 1;  // the format version, a 32-bit little-endian 1
  return header;
}

FileResult SaveCut(const std::string& path, const LayerList& layers, const CutObjectList& objects,
                   const DocumentSettings& settings, Progress& progress) {
  std::string reason;
  return SaveCut(path, layers, objects, settings, progress, reason, nullptr);
}

FileResult SaveCut(const std::string& path, const LayerList& layers, const CutObjectList& objects,
                   const DocumentSettings& settings, Progress& progress,
                   std::function<bool(std::int64_t)> writeFault) {
  std::string reason;
  return SaveCut(path, layers, objects, settings, progress, reason, std::move(writeFault));
}

FileResult SaveCut(const std::string& path, const LayerList& layers, const CutObjectList& objects,
                   const DocumentSettings& settings, Progress& progress, std::string& reason,
                   std::function<bool(std::int64_t)> writeFault) {
  // Written beside the target and renamed over it when complete: a failed save must not
  // cost the operator the file they saved before. The file removes itself unless finished.
  ReplacementFile file;
  if (!file.Start(path, reason)) return FileResult::CannotCreate;
  TagStream out;
  out.OpenForWrite(file);
  out.SetWriteFault(std::move(writeFault));
  try {
    ProgressScope scope(progress, "Writing -  " + FileNameOf(path), 100,
                        static_cast<std::int64_t>(objects.Count()));
    WriteBody(out, layers, objects, settings, progress);
    out.Close();
    return file.Finish(reason) ? FileResult::Ok : FileResult::CannotWrite;
  } catch (const std::bad_alloc&) {
    reason = "Cannot write \"" + path + "\": out of memory";
    return FileResult::OutOfMemory;
  } catch (const FileSystemError& e) {
    reason = e.what();
    if (reason.rfind("Cannot write ", 0) != 0) reason = "Cannot write \"" + path + "\": " + reason;
  } catch (const std::exception& e) {
    reason = "Cannot write \"" + path + "\": " + e.what();
  }
  return FileResult::CannotWrite;
}

FileResult LoadCut(const std::string& path, LayerList& layers, CutObjectList& objects,
                   DocumentSettings& settings, LoadControl& control) {
  return LoadWith([&](TagStream& in) { return in.OpenForRead(path); }, FileNameOf(path), layers,
                  objects, settings, control);
}

FileResult LoadCutFromMemory(const void* data, std::size_t size, const std::string& name,
                             LayerList& layers, CutObjectList& objects, DocumentSettings& settings,
                             LoadControl& control) {
  return LoadWith(
      [&](TagStream& in) {
        in.OpenMemory(data, size);
        return true;
      },
      name, layers, objects, settings, control);
}

}  // namespace morvik
