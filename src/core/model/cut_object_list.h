// The document's cut objects with the drawing extents; also the drawing context that objects
// read while they draw themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/canvas.h"
#include "model/cut_object.h"
#include "model/geometry.h"

namespace morvik {

class CutObjectList {
 public:
  CutObjectList() = default;
  CutObjectList(CutObjectList&&) noexcept = default;
  CutObjectList& operator=(CutObjectList&&) noexcept = default;
  CutObjectList(const CutObjectList&) = delete;
  CutObjectList& operator=(const CutObjectList&) = delete;

  std::size_t Count() const { return objects_.size(); }
  CutObject& At(std::size_t number) { return *objects_[number]; }
  const CutObject& At(std::size_t number) const { return *objects_[number]; }
  // Takes ownership; the object's number is the previous Count().
  void Append(std::unique_ptr<CutObject> object) { objects_.push_back(std::move(object)); }
  void Reserve(std::size_t count) { objects_.reserve(count); }

  // A new object of kind 0..5, or nullptr for any other kind.
  static std::unique_ptr<CutObject> CreateObject(std::int32_t kind);

  // Deletes every object; the extents and context fields stay.
  void Clear() { objects_.clear(); }

  // Stores the context values, then draws every object in number order.
  void DrawAll(Canvas& device, double zoomValue, DevicePoint originValue,
               std::int32_t rotationValue);

  // Sets the clip rectangle widened outwards to whole drawing units at the current zoom, plus
  // one device unit; std::nullopt draws without clipping.
  void SetClipRect(const std::optional<DeviceRect>& rect);

  // Sets `enabled` of every object on the layer, or of every object of the RGB colour.
  void EnableByLayer(std::int32_t layer, std::int32_t value);
  void EnableByColour(Rgb colourValue, std::int32_t value);

  // Maps a drawing point to the device with this list's extents and context.
  DevicePoint MapToDevice(Point p) const;

  std::int32_t angleDirection = 0;
  Point extMin;
  Point extMax;
  Point limMin;
  Point limMax;

  // Device units per 0.001 mm.
  double zoom = 1.0;
  DevicePoint origin;
  std::int32_t rotation = 0;  // 0, 90, 180 or 270 degrees
  DeviceRect clipRect;        // empty = no clipping
  DevicePoint clipOrigin;
  Rgb selectionColour = kDefaultSelectionColour;

 private:
  std::vector<std::unique_ptr<CutObject>> objects_;
};

}  // namespace morvik
