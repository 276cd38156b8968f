// The document's cut objects with the drawing extents.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "model/canvas.h"
#include "model/cut_object.h"
#include "model/draw_context.h"
#include "model/drawing_mapping.h"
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
  // Moves every object of `other` to the end, in its order; `other` is left empty.
  void AppendAll(CutObjectList&& other) {
    objects_.insert(objects_.end(), std::make_move_iterator(other.objects_.begin()),
                    std::make_move_iterator(other.objects_.end()));
    other.objects_.clear();
  }

  // A new object of kind 0..5, or nullptr for any other kind.
  static std::unique_ptr<CutObject> CreateObject(std::int32_t kind);

  // Deletes every object; the extents stay.
  void Clear() { objects_.clear(); }

  // Draws every object in number order, each in its own direction (no cut item's flags).
  void DrawAll(Canvas& device, const DrawContext& context) const;

  // Sets `enabled` of every object on the layer, or of every object of the RGB colour.
  void EnableByLayer(std::int32_t layer, std::int32_t value);
  void EnableByColour(Rgb colourValue, std::int32_t value);

  // The mapping of these extents to a view.
  DrawingMapping Mapping() const { return DrawingMapping(extMin, extMax); }

  std::int32_t angleDirection = 0;
  Point extMin;
  Point extMax;
  Point limMin;
  Point limMax;

 private:
  std::vector<std::unique_ptr<CutObject>> objects_;
};

}  // namespace morvik
