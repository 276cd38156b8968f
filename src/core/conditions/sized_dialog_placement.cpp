// Loading, saving and rebuilding a resizable dialog's placement.
#include "conditions/sized_dialog_placement.h"

#include <algorithm>

namespace morvik {

void SizedDialogPlacement::Load(const ProfileStore& profile) {
  left = profile.GetInt(section_, "Left", kNone);
  top = profile.GetInt(section_, "Top", kNone);
  right = profile.GetInt(section_, "Right", kNone);
  bottom = profile.GetInt(section_, "Bottom", kNone);
  showCmd = profile.GetInt(section_, "ShowCmd", kNone);
}

bool SizedDialogPlacement::Save(ProfileStore& profile) const {
  bool ok = profile.WriteInt(section_, "Left", left);
  ok = profile.WriteInt(section_, "Top", top) && ok;
  ok = profile.WriteInt(section_, "Right", right) && ok;
  ok = profile.WriteInt(section_, "Bottom", bottom) && ok;
  ok = profile.WriteInt(section_, "ShowCmd", showCmd) && ok;
  return ok;
}

void SizedDialogPlacement::Record(const WindowPlacement& placement) {
  left = placement.left;
  top = placement.top;
  right = placement.right;
  bottom = placement.bottom;
  showCmd = placement.showCmd;
}

std::optional<WindowPlacement> SizedDialogPlacement::BuildPlacement(
    DialogSize design, const DialogMetrics& metrics) const {
  for (std::int32_t value : {left, top, right, bottom, showCmd}) {
    if (value == kNone) return std::nullopt;
  }
  // 64 bits: the profile may hold any 32-bit value and the sums must not wrap.
  const std::int64_t frameW = 2 * static_cast<std::int64_t>(metrics.frameWidth);
  const std::int64_t frameH =
      metrics.captionHeight + 2 * static_cast<std::int64_t>(metrics.frameHeight);
  std::int64_t r = right, b = bottom;
  if (r - left - frameW < design.width) r = left + design.width + frameW;
  if (b - top - frameH < design.height) b = top + design.height + frameH;
  const auto narrow = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  WindowPlacement placement;
  placement.left = left;
  placement.top = top;
  placement.right = narrow(r);
  placement.bottom = narrow(b);
  placement.showCmd = showCmd;
  // The main window's rule for coming back onto the screen is the same one.
  placement = FitWindowPlacement(placement, metrics.screenWidth, metrics.screenHeight);
  placement.restoreToMaximised = false;
  return placement;
}

DialogSize SizedDialogPlacement::MinimumTrackSize(DialogSize design, const DialogMetrics& metrics) {
  return {design.width + 2 * metrics.frameWidth,
          design.height + metrics.captionHeight + 2 * metrics.frameHeight};
}

}  // namespace morvik
