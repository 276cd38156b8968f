// The drawing's layers, in file order; a layer's position is its layer index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/geometry.h"

namespace morvik {

struct LayerRecord {
  std::string name;              // compared exactly, case-sensitive
  std::int32_t colourIndex = 0;  // DXF colour number 0..255
  Rgb colour = 0;
  std::int32_t on = 1;
  friend bool operator==(const LayerRecord&, const LayerRecord&) = default;
};

class LayerList {
 public:
  void Append(const LayerRecord& record) { layers_.push_back(record); }
  std::size_t Count() const { return layers_.size(); }
  // The record at `index`, or nullptr outside 0..Count()-1.
  const LayerRecord* At(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(layers_.size())) return nullptr;
    return &layers_[static_cast<std::size_t>(index)];
  }
  // Index of the first layer with exactly this name.
  std::optional<std::int32_t> IndexOfName(const std::string& name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
      if (layers_[i].name == name) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
  }
  void Clear() { layers_.clear(); }
  const std::vector<LayerRecord>& Records() const { return layers_; }

 private:
  std::vector<LayerRecord> layers_;
};

}  // namespace morvik
