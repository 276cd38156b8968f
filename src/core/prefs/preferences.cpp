// Reading and writing the preferences, and the step and unit tables.
#include "prefs/preferences.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <utility>

#include "prefs/profile_paths.h"

namespace morvik {
namespace {

// Moves the preferences between a ProfileStore and a Preferences struct. Loading starts from the
// struct's own defaults, replaces them with what the profile holds and brings some unusable values
// back to a default; saving writes fields back under the same section and key names, which
// therefore have to match in both directions. User paper sizes travel as one text each, built and
// taken apart by a pair of functions here. The step table turns the stored step code into a length
// and into display text.
constexpr std::string_view kOption = "Option";
constexpr std::string_view kBrowse = "Browse";
constexpr std::string_view kSimulate = "Simulate";
constexpr std::string_view kCutSpecify = "CutSpecify";
constexpr std::string_view kUserPaper = "UserPaper";

// Compared exactly, including case, when a user size is read; a size stored under this name gets
// its default name instead.
constexpr std::string_view kReservedMediaName = "Use Data-specified Size";
constexpr double kDefaultMediaWidth = 210.0;   // mm
constexpr double kDefaultMediaLength = 297.0;  // mm
// The sizes the Edit Media Size dialog accepts; anything else in the profile was not written
// by Morvik and would only mislead the layout.
constexpr double kMinMediaSize = 50.0;       // mm, both ways
// The two upper limits differ: 16000 is accepted as a width but not as a length. Both limits
// themselves are allowed.
constexpr double kMaxMediaWidth = 16000.0;   // mm
constexpr double kMaxMediaLength = 15240.0;  // mm

// One step size in three forms that must agree: 25400 micrometres to the inch divided by 25 gives
// the 1016 points of the third entry.
struct Step {
  std::int32_t micrometres;
  std::string_view millimetreText;
  std::string_view inchText;
};
// The index is the code kept under "Step Size Name", so changing the order would give existing
// profiles another step.
constexpr std::array<Step, 4> kSteps{{
    {100, "0.1mm", "254 points/inch"},
    {50, "0.05mm", "508 points/inch"},
    {25, "0.025mm", "1016 points/inch"},
    {10, "0.01mm", "2540 points/inch"},
}};

bool IsStepCode(std::int32_t code) {
  return code >= 0 && code < static_cast<std::int32_t>(kSteps.size());
}
// A code outside the table falls back to the first entry, so a Preferences filled in elsewhere
// cannot index past the end: code 4 gives 0.1mm.
const Step& StepOf(std::int32_t code) { return kSteps[IsStepCode(code) ? code : 0]; }

std::string NumberedKey(std::string_view format, std::size_t number) {
  return std::string(format) + std::to_string(number);
}
// Colour keys count from 0, from "Custom Color 0" on, while the callers of UserSizeKey start at 1.
std::string CustomColourKey(std::size_t index) { return NumberedKey("Custom Color ", index); }
std::string UserSizeKey(std::size_t number) { return NumberedKey("UserSize ", number); }

// A decimal number at the start of `text` after blanks, as "%f" reads it; trailing text is
// ignored. Nothing when there is no finite number there or it lies outside [min, max].
std::optional<double> ReadMillimetres(std::string_view text, double min, double max) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return std::nullopt;
  // std::from_chars does not accept a leading plus sign.
  if (text[i] == '+') ++i;
  double value = 0.0;
  // Unlike the scanf family this ignores the locale, so the decimal separator is a point
  // everywhere.
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                         std::chars_format::general);
  // from_chars also accepts "inf" and "nan". The finite test is needed for the latter, as NaN
  // compares false with both limits and would slip through.
  if (ec != std::errc() || !std::isfinite(value) || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

std::string FixedSix(double value) {
  // The largest double has 309 digits before the point, so with a sign, the point and six decimals
  // it takes 317 characters.
  char buffer[512];  // enough for any finite double with six decimals
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0.000000");
}

Rgb ReadColour(const ProfileStore& profile, std::string_view key, Rgb defaultValue) {
  // Stored as the signed integer of the same 32 bits.
  return static_cast<Rgb>(profile.GetInt(kOption, key, static_cast<std::int32_t>(defaultValue)));
}

}  // namespace

// number counts from 1 and becomes part of the name.
MediaSize DefaultUserMediaSize(int number) {
  return {"User-specified Sizes " + std::to_string(number), kDefaultMediaWidth,
          kDefaultMediaLength};
}

std::array<MediaSize, kUserMediaSizeCount> DefaultUserMediaSizes() {
  std::array<MediaSize, kUserMediaSizeCount> sizes;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    sizes[i] = DefaultUserMediaSize(static_cast<int>(i + 1));
  }
  return sizes;
}

// FixedSix writes a point and no comma, so the last two commas are the separators even when the
// name has commas of its own.
std::string UserMediaSizeText(const MediaSize& media) {
  return media.name + "," + FixedSix(media.width) + "," + FixedSix(media.length);
}

// Starts from the default size and replaces each part separately: "X,20,300" keeps the name X and
// the length 300, but the width falls back to 210. With fewer than two commas the whole default is
// returned.
MediaSize ParseUserMediaSize(std::string_view text, int number) {
  MediaSize media = DefaultUserMediaSize(number);
  const std::size_t lengthComma = text.rfind(',');
  // A comma at 0 leaves no room for another before it, and lengthComma - 1 would wrap round and
  // make the next search cover the whole text.
  if (lengthComma == std::string_view::npos || lengthComma == 0) return media;
  const std::size_t widthComma = text.rfind(',', lengthComma - 1);
  if (widthComma == std::string_view::npos) return media;

  // Splitting from the right lets a name hold commas: "A,B,210,297" has its last two commas at 3
  // and 7, which gives the name "A,B".
  const std::string_view name = text.substr(0, widthComma);
  if (!name.empty() && name != kReservedMediaName) media.name = std::string(name);
  const std::string_view width = text.substr(widthComma + 1, lengthComma - widthComma - 1);
  if (auto value = ReadMillimetres(width, kMinMediaSize, kMaxMediaWidth)) media.width = *value;
  const std::string_view length = text.substr(lengthComma + 1);
  if (auto value = ReadMillimetres(length, kMinMediaSize, kMaxMediaLength)) media.length = *value;
  return media;
}

std::int32_t Preferences::StepMicrometres() const { return StepOf(stepSize).micrometres; }

std::string_view StepText(std::int32_t code, std::int32_t unit) {
  const Step& step = StepOf(code);
  // Any unit other than 1 counts as millimetres, as in UnitText.
  return unit == 1 ? step.inchText : step.millimetreText;
}

std::string_view UnitText(std::int32_t unit) { return unit == 1 ? "inch" : "mm"; }

Preferences LoadPreferences(const ProfileStore& profile) {
  return LoadPreferences(profile, ProgramFolder().string());
}

Preferences LoadPreferences(const ProfileStore& profile, std::string programFolder) {
  Preferences p;
  // Set before the reads below, because the DXF, CUT and browse folders fall back to it when their
  // keys are missing.
  p.programFolder = std::move(programFolder);

  // Here and below a field is passed as its own default, so a missing key leaves it as the struct
  // set it.
  p.recentFileCount = profile.GetInt(kOption, "Recent File List", p.recentFileCount);
  for (std::size_t i = 0; i < p.customColours.size(); ++i) {
    p.customColours[i] = ReadColour(profile, CustomColourKey(i), p.customColours[i]);
  }
  p.selectionColour = ReadColour(profile, "Select Color", p.selectionColour);
  p.stepSize = profile.GetInt(kOption, "Step Size Name", p.stepSize);
  // A stored 7 becomes 0 here, and the next save writes that 0 to the profile.
  if (!IsStepCode(p.stepSize)) p.stepSize = 0;
  p.unit = profile.GetInt(kOption, "Setting Unit", p.unit);
  if (p.unit != 0 && p.unit != 1) p.unit = 0;
  // "Headder" and "Futter" are the keys' spelling in every existing profile.
  p.headerCommands = profile.GetString(kOption, "Add Plot Headder", p.headerCommands);
  p.footerCommands = profile.GetString(kOption, "Add Plot Futter", p.footerCommands);
  p.dxfFolder = profile.GetString(kOption, "DXF Folder", p.programFolder);
  p.cutFolder = profile.GetString(kOption, "CUT Folder", p.programFolder);
  p.sortNoneDisable = profile.GetInt(kOption, "SortNoneDisable", p.sortNoneDisable);
  // A pace no plotter has would make the estimate nonsense: such a value reads as the default.
  if (const std::int32_t speed = profile.GetInt(kOption, "Travel Speed", p.travelSpeed);
      speed >= 1 && speed <= 1000) {
    // Both limits count as valid, and outside them the field is simply not touched. The lift time
    // below may be 0, the speed may not.
    p.travelSpeed = speed;
  }
  if (const std::int32_t lift = profile.GetInt(kOption, "Lift Time", p.liftTime);
      lift >= 0 && lift <= 10000) {
    p.liftTime = lift;
  }

  p.browseFolder = profile.GetString(kBrowse, "Browse Folder", p.programFolder);
  p.browseTree = profile.GetString(kBrowse, "Browse Tree", p.browseTree);

  p.simulationInterval = profile.GetInt(kSimulate, "Simulate Time", p.simulationInterval);

  p.defaultCutMethod = profile.GetInt(kCutSpecify, "SettingType", p.defaultCutMethod);
  p.defaultSettingName = profile.GetString(kCutSpecify, "DefaultSetting", p.defaultSettingName);

  for (std::size_t i = 0; i < p.userMediaSizes.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    const std::string key = UserSizeKey(i + 1);
    const std::string missing;  // a key can hold an empty text, which reads as unusable too
    p.userMediaSizes[i] = ParseUserMediaSize(profile.GetString(kUserPaper, key, missing), number);
  }
  return p;
}

// Returns false if one or more writes failed. recentFileCount, defaultCutMethod and
// defaultSettingName are loaded above but not written here, so a change to them is not stored by
// this call.
bool SavePreferences(const Preferences& p, ProfileStore& profile) {
  bool ok = true;
  auto writeInt = [&](std::string_view section, std::string_view key, std::int32_t value) {
    // The write stands to the left of && so that it is still tried after an earlier one has
    // failed. The values are stored one by one, so those written before or after a failure remain.
    ok = profile.WriteInt(section, key, value) && ok;
  };
  auto writeString = [&](std::string_view section, std::string_view key, std::string_view value) {
    ok = profile.WriteString(section, key, value) && ok;
  };

  for (std::size_t i = 0; i < p.customColours.size(); ++i) {
    writeInt(kOption, CustomColourKey(i), static_cast<std::int32_t>(p.customColours[i]));
  }
  writeInt(kOption, "Select Color", static_cast<std::int32_t>(p.selectionColour));
  writeInt(kOption, "Step Size Name", p.stepSize);
  writeInt(kOption, "Setting Unit", p.unit);
  writeString(kOption, "Add Plot Headder", p.headerCommands);
  writeString(kOption, "Add Plot Futter", p.footerCommands);
  writeString(kOption, "DXF Folder", p.dxfFolder);
  writeString(kOption, "CUT Folder", p.cutFolder);
  writeInt(kOption, "SortNoneDisable", p.sortNoneDisable);
  // The pace keys are written once they differ from the defaults, and kept up to date from
  // then on: a profile that never had them is saved as before.
  const Preferences defaults;
  // A value set back to its default must still be written if the key exists, or the old one would
  // return on the next load.
  const auto writePace = [&](std::string_view key, std::int32_t value, std::int32_t byDefault) {
    // Passed as the default to tell a missing key from an empty one: getting this text back means
    // that the key is not there.
    constexpr std::string_view kAbsent = "\x01";
    if (value != byDefault || profile.GetString(kOption, key, kAbsent) != kAbsent) {
      writeInt(kOption, key, value);
    }
  };
  writePace("Travel Speed", p.travelSpeed, defaults.travelSpeed);
  writePace("Lift Time", p.liftTime, defaults.liftTime);

  writeString(kBrowse, "Browse Folder", p.browseFolder);
  writeString(kBrowse, "Browse Tree", p.browseTree);

  writeInt(kSimulate, "Simulate Time", p.simulationInterval);

  for (std::size_t i = 0; i < p.userMediaSizes.size(); ++i) {
    // The number must be i + 1, as in LoadPreferences, or the sizes would move by one place with
    // each save and load.
    writeString(kUserPaper, UserSizeKey(i + 1), UserMediaSizeText(p.userMediaSizes[i]));
  }
  return ok;
}

}  // namespace morvik
