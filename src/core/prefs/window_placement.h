// The main window's placement in the profile section "Frame", and how a stored placement is
// brought back onto the screen it opens on.
#pragma once

#include <cstdint>
#include <optional>

#include "prefs/profile_store.h"

namespace morvik {

// Show commands as the profile stores them.
inline constexpr std::int32_t kShowNormal = 1;
inline constexpr std::int32_t kShowMinimised = 2;
inline constexpr std::int32_t kShowMaximised = 3;

// A window rectangle in screen pixels (right and bottom exclusive) and how it was shown.
struct WindowPlacement {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t showCmd = kShowNormal;
  // When a minimised window is restored it comes back maximised.
  bool restoreToMaximised = false;

  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// "Left", "Top", "Right", "Bottom" and "ShowCmd" of section "Frame". Nothing when any of them
// is missing (-9999) or when the rectangle is empty or inside out, so that a damaged profile
// gives the default placement instead of a window nobody can see.
std::optional<WindowPlacement> ReadWindowPlacement(const ProfileStore& profile);
// Writes the five keys; false when any write failed.
bool WriteWindowPlacement(ProfileStore& profile, const WindowPlacement& placement);

// The stored placement made fit for a screen of the given size: the show command is kept and,
// unless it is minimised, the window restores to maximised. A negative left (top) edge moves
// the rectangle right (down) to 0 with its size kept; a right (bottom) edge past the screen
// with a positive left (top) edge moves it left (up) by the excess but not past 0; last, the
// right (bottom) edge is cut at the screen's size.
WindowPlacement FitWindowPlacement(WindowPlacement placement, std::int32_t screenWidth,
                                   std::int32_t screenHeight);

}  // namespace morvik
