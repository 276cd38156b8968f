// The main window's stored placement.
#include "prefs/window_placement.h"

#include <algorithm>

namespace morvik {

namespace {

// Stores the window's edges and show command as five integers in one profile section, and fits a
// rectangle to a screen. Reading gives a whole placement or none, and does not look at the screen;
// FitWindowPlacement is the separate step for that, treating each axis on its own.
constexpr std::string_view kSection = "Frame";
// Doubles as a value: an edge really stored as -9999 also counts as missing.
constexpr std::int32_t kMissing = -9999;

// One axis: the edges [low, high) on a screen of `size`. 64-bit, because the profile may hold
// any 32-bit value and the differences must not wrap.
void FitAxis(std::int64_t& low, std::int64_t& high, std::int64_t size) {
  // Shifting both edges keeps the size: -100..700 becomes 0..800.
  if (low < 0) {
    high -= low;
    low = 0;
  }
  if (high > size && low > 0) {
    const std::int64_t excess = high - size;
    // On a screen of 1000, 300..1200 moves back by 200 to 100..1000. With 100..1200 there is no
    // room for that, so it becomes 0..1100 and is cut to 1000 below.
    if (excess >= low) {
      high -= low;
      low = 0;
    } else {
      low -= excess;
      high -= excess;
    }
  }
  high = std::min(high, size);
}

std::int32_t Narrow(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

std::optional<WindowPlacement> ReadWindowPlacement(const ProfileStore& profile) {
  WindowPlacement placement;
  placement.left = profile.GetInt(kSection, "Left", kMissing);
  placement.top = profile.GetInt(kSection, "Top", kMissing);
  placement.right = profile.GetInt(kSection, "Right", kMissing);
  placement.bottom = profile.GetInt(kSection, "Bottom", kMissing);
  placement.showCmd = profile.GetInt(kSection, "ShowCmd", kMissing);
  for (std::int32_t value :
       {placement.left, placement.top, placement.right, placement.bottom, placement.showCmd}) {
    if (value == kMissing) return std::nullopt;
  }
  // Equal edges are refused as well, since such a window would have no area.
  if (placement.right <= placement.left || placement.bottom <= placement.top) return std::nullopt;
  return placement;
}

bool WriteWindowPlacement(ProfileStore& profile, const WindowPlacement& placement) {
  bool ok = profile.WriteInt(kSection, "Left", placement.left);
  // The write stands before `&& ok` so that it still runs after an earlier one failed.
  ok = profile.WriteInt(kSection, "Top", placement.top) && ok;
  ok = profile.WriteInt(kSection, "Right", placement.right) && ok;
  ok = profile.WriteInt(kSection, "Bottom", placement.bottom) && ok;
  ok = profile.WriteInt(kSection, "ShowCmd", placement.showCmd) && ok;
  return ok;
}

WindowPlacement FitWindowPlacement(WindowPlacement placement, std::int32_t screenWidth,
                                   std::int32_t screenHeight) {
  // Depends on the stored command alone, which itself stays as it was.
  placement.restoreToMaximised = placement.showCmd != kShowMinimised;
  std::int64_t left = placement.left, right = placement.right;
  std::int64_t top = placement.top, bottom = placement.bottom;
  FitAxis(left, right, screenWidth);
  FitAxis(top, bottom, screenHeight);
  placement.left = Narrow(left);
  placement.right = Narrow(right);
  placement.top = Narrow(top);
  placement.bottom = Narrow(bottom);
  return placement;
}

}  // namespace morvik
