// A static 4-D tree of chain boxes answering "which boxes contain this box".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sort/sort_geometry.h"

namespace morvik {

class NestingIndex {
 public:
  // Boxes with their chain positions.
  void Build(const std::vector<std::pair<StepBox, std::int32_t>>& boxes);
  // Appends the positions of every box that contains `inner` (edges may touch, the box
  // itself included), in no particular order.
  void Enclosing(const StepBox& inner, std::vector<std::int32_t>& out) const;

 private:
  // A box as (minX, minY, -maxX, -maxY): "contains" becomes "every coordinate <=".
  using Key = std::array<std::int64_t, 4>;
  struct Node {
    Key low;  // the smallest value of each coordinate below this node
    std::int32_t begin, end;
    std::int32_t left = -1, right = -1;
  };
  std::int32_t BuildNode(std::int32_t begin, std::int32_t end, int axis);

  std::vector<std::pair<Key, std::int32_t>> items_;
  std::vector<Node> nodes_;
};

}  // namespace morvik
