// A medium the plotter cuts on: its name and its size in millimetres.
#pragma once

#include <string>
#include <string_view>

namespace morvik {

// The name of the entry that stands for the drawing's own sheet. Every test for that entry
// compares the name with this text, so it must never change.
inline constexpr std::string_view kDataSpecifiedSizeName = "Use Data-specified Size";

// The largest area the plotter can cut, in mm: the valid-area check refuses layouts beyond it.
inline constexpr double kValidAreaWidth = 16000.0;
inline constexpr double kValidAreaLength = 15240.0;

struct MediaSize {
  std::string name;
  double width = 0.0;   // mm
  double length = 0.0;  // mm, along the feed

  // True for the entry that stands for the drawing's own sheet.
  bool IsDataSpecified() const { return name == kDataSpecifiedSizeName; }
  friend bool operator==(const MediaSize&, const MediaSize&) = default;
};

}  // namespace morvik
