// The per-user preferences with their defaults and profile keys, and the step and unit tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/geometry.h"
#include "model/media_size.h"
#include "prefs/profile_store.h"

namespace morvik {

inline constexpr std::size_t kUserMediaSizeCount = 16;
inline constexpr std::size_t kCustomColourCount = 16;

// User size `number` (1..16) as it is before the operator edits it: "User-specified Sizes n",
// 210 x 297 mm.
MediaSize DefaultUserMediaSize(int number);
std::array<MediaSize, kUserMediaSizeCount> DefaultUserMediaSizes();

// The profile text of a user size, "name,width,length" with six decimals (mm). Written the
// same in every locale.
std::string UserMediaSizeText(const MediaSize& media);
// The reverse. The name is everything before the last two commas, so a name with a comma
// survives. What cannot be read takes the default of user size `number`: all of it when the
// text has fewer than two commas; the name when it is empty or the reserved "Use
// Data-specified Size"; a width or length that is not a number or lies outside the sizes the
// Edit Media Size dialog accepts (50 to 16000 mm wide, 50 to 15240 mm long).
MediaSize ParseUserMediaSize(std::string_view text, int number);

// The application's preferences. A default-constructed value has the profile's defaults
// except for the folders, which follow programFolder and are set by LoadPreferences.
struct Preferences {
  std::array<MediaSize, kUserMediaSizeCount> userMediaSizes = DefaultUserMediaSizes();
  std::int32_t defaultCutMethod = 1;     // 1 layer, 2 colour
  std::string defaultSettingName = " ";  // a single blank: no media chosen
  std::string programFolder;             // where the folder preferences start
  Rgb selectionColour = kDefaultSelectionColour;
  std::array<Rgb, kCustomColourCount> customColours{};
  std::int32_t stepSize = 0;             // code 0..3 of the step table
  std::int32_t unit = 0;                 // 0 mm, 1 inch
  std::string headerCommands;            // plotter commands before each job
  std::string footerCommands = "M0,0,";  // and after it
  std::string dxfFolder;
  std::string cutFolder;
  std::string browseFolder;
  std::string browseTree;
  std::int32_t sortNoneDisable = 0;      // not 0: DXF drawings load unsorted
  std::int32_t simulationInterval = 10;  // tenths of a second
  std::int32_t recentFileCount = 4;      // entries of the recent-file list; never written
  // The plotter's pace for the cut time estimate; set in the profile only, never written.
  std::int32_t travelSpeed = 50;  // cm/s with the blade up, 1..1000
  std::int32_t liftTime = 100;    // ms per blade lift, 0..10000

  // The plotter step of stepSize in micrometres: 100, 50, 25 or 10. The unit plays no part.
  std::int32_t StepMicrometres() const;

  friend bool operator==(const Preferences&, const Preferences&) = default;
};

// Reads every preference from `profile`; a missing key gives its default. A stepSize or unit
// outside its table reads as 0, so that the Preferences dialog, the sort and the next save
// agree on the value in use. The overload without a folder takes ProgramFolder().
Preferences LoadPreferences(const ProfileStore& profile, std::string programFolder);
Preferences LoadPreferences(const ProfileStore& profile);

// Writes every preference except defaultCutMethod and defaultSettingName (the conditions
// dialog writes those when they change) and recentFileCount. Goes on after a
// failed write so that the other values are still saved; false when any write failed.
bool SavePreferences(const Preferences& preferences, ProfileStore& profile);

// The texts of the step table ("0.025mm", "1016 points/inch") and of the unit table ("mm",
// "inch"). A code outside 0..3 gives the texts of code 0 and a unit other than 1 those of
// millimetres: the same values StepMicrometres and the dialogs fall back to.
std::string_view StepText(std::int32_t code, std::int32_t unit);
std::string_view UnitText(std::int32_t unit);

}  // namespace morvik
