// A medium the plotter cuts on: its name and its size in millimetres.
#pragma once

#include <string>

namespace morvik {

struct MediaSize {
  std::string name;
  double width = 0.0;   // mm
  double length = 0.0;  // mm, along the feed
  friend bool operator==(const MediaSize&, const MediaSize&) = default;
};

}  // namespace morvik
