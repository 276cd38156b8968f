// The stored placement of a resizable dialog and how it is brought back: at least its design
// size, on the screen. The dialog class only supplies the toolkit's metrics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "prefs/profile_store.h"
#include "prefs/window_placement.h"

namespace morvik {

// What the window system adds around a dialog's client area and the screen it opens on, in
// screen pixels.
struct DialogMetrics {
  std::int32_t frameWidth = 0;     // one sizing frame, left or right
  std::int32_t frameHeight = 0;    // one sizing frame, top or bottom
  std::int32_t captionHeight = 0;  // the title bar
  std::int32_t screenWidth = 0;
  std::int32_t screenHeight = 0;
};

// A dialog's client size as designed: the least it may be made.
struct DialogSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const DialogSize&, const DialogSize&) = default;
};

class SizedDialogPlacement {
 public:
  // Stands for a value never saved.
  static constexpr std::int32_t kNone = -9999;

  // `section`: the profile section of the dialog ("CutSpecify", "CutSpecify\MediaList"...).
  explicit SizedDialogPlacement(std::string section) : section_(std::move(section)) {}

  const std::string& Section() const { return section_; }

  // "Left", "Top", "Right", "Bottom", "ShowCmd" of the section, kNone when missing.
  void Load(const ProfileStore& profile);
  // Writes the five values; false when a write failed.
  bool Save(ProfileStore& profile) const;

  // The window's normal (outer) rectangle and show state as the dialog closes.
  void Record(const WindowPlacement& placement);

  // The outer rectangle to open at: nothing when any value is kNone. A rectangle narrower
  // (lower) than the design plus the frame grows to it from its left (top) edge; then it is
  // moved onto the screen, left edge first, and cut at the screen's right (bottom) edge.
  std::optional<WindowPlacement> BuildPlacement(DialogSize design,
                                                const DialogMetrics& metrics) const;

  // The smallest outer size the operator may drag the dialog to.
  static DialogSize MinimumTrackSize(DialogSize design, const DialogMetrics& metrics);

  std::int32_t left = kNone;
  std::int32_t top = kNone;
  std::int32_t right = kNone;
  std::int32_t bottom = kNone;
  std::int32_t showCmd = kNone;

 private:
  std::string section_;
};

}  // namespace morvik
