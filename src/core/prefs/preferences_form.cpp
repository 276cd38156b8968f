// The Preferences dialog's logic.
#include "prefs/preferences_form.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace morvik {

// Holds working copies of the editable preferences while the dialog is open and converts between
// those values and the texts shown. Construction replaces codes and paces outside their ranges,
// and the unit and step setters ignore codes outside their tables. On OK, AcceptPace has to
// succeed first; Accept then takes the command texts, and ApplyTo copies the values out. The
// caller's Preferences stay unchanged until ApplyTo runs.
std::string TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

PreferencesForm::PreferencesForm(const Preferences& preferences)
    : stepSize_(preferences.stepSize),
      unit_(preferences.unit),
      selectionColour_(preferences.selectionColour),
      customColours_(preferences.customColours),
      headerCommands_(preferences.headerCommands),
      footerCommands_(preferences.footerCommands),
      travelSpeed_(preferences.travelSpeed),
      liftTime_(preferences.liftTime) {
  // The lists offer only the table's entries; anything else shows and saves as the first.
  if (unit_ != 0 && unit_ != 1) unit_ = 0;
  if (stepSize_ < 0 || stepSize_ > 3) stepSize_ = 0;
  const Preferences defaults;
  // A pace out of range takes the default rather than the nearest limit: a travel speed of 1001
  // becomes 50, not 1000.
  if (travelSpeed_ < kMinTravelSpeed || travelSpeed_ > kMaxTravelSpeed) {
    travelSpeed_ = defaults.travelSpeed;
  }
  if (liftTime_ < kMinLiftTime || liftTime_ > kMaxLiftTime) liftTime_ = defaults.liftTime;
}

std::vector<std::string> PreferencesForm::UnitTexts() {
  return {std::string(UnitText(0)), std::string(UnitText(1))};
}

// Any other value leaves the current unit in place, whereas the constructor turns it into 0.
void PreferencesForm::SetUnit(std::int32_t unit) {
  if (unit == 0 || unit == 1) unit_ = unit;
}

// The texts follow the unit at the time of the call, so a list fetched before SetUnit has to be
// fetched again.
std::vector<PreferencesForm::StepChoice> PreferencesForm::StepChoices() const {
  std::vector<StepChoice> choices;
  for (std::int32_t code = 0; code <= 3; ++code) {
    choices.push_back({code, std::string(StepText(code, unit_))});
  }
  return choices;
}

void PreferencesForm::SetStepCode(std::int32_t code) {
  if (code >= 0 && code <= 3) stepSize_ = code;
}

std::array<std::string, 3> PreferencesForm::ColourTexts() const {
  std::array<std::string, 3> texts;
  for (int i = 0; i < 3; ++i) {
    char buffer[16];
    // Red sits in the lowest byte, so 0x0A80FF gives "255", "128" and " 10".
    std::snprintf(buffer, sizeof buffer, "%3u", (selectionColour_ >> (8 * i)) & 0xFFu);
    texts[static_cast<std::size_t>(i)] = buffer;
  }
  return texts;
}

namespace {

// A whole number, blanks around it allowed; nothing for anything else. Values beyond the
// int32 range saturate, so they stay out of every range.
std::optional<std::int32_t> ReadWhole(std::string_view text) {
  const std::string trimmed = TrimBlanks(text);
  std::string_view digits = trimmed;
  const bool negative = !digits.empty() && digits.front() == '-';
  // Only one sign is dropped; "+-5" still holds a non-digit and is refused below.
  if (!digits.empty() && (digits.front() == '+' || negative)) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const char c : digits) {
    // Capping at every digit keeps a very long number from overflowing 64 bits. The cap is one
    // above INT32_MAX so that, negated, it still reaches INT32_MIN.
    value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t{INT32_MAX} + 1);
  }
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

// Seconds as digits with at most one point, blanks around them allowed, rounded to whole
// milliseconds; nothing for anything else.
std::optional<std::int64_t> ReadMilliseconds(std::string_view text) {
  const std::string trimmed = TrimBlanks(text);
  if (trimmed.empty() || trimmed.size() > 32) return std::nullopt;
  bool digit = false;
  bool point = false;
  // Checked by hand because from_chars would also take a minus sign, "inf" or "nan".
  for (const char c : trimmed) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double seconds = 0.0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(),
                                            seconds, std::chars_format::fixed);
  if (error != std::errc() || end != trimmed.data() + trimmed.size() || !std::isfinite(seconds)) {
    return std::nullopt;
  }
  // The cap keeps the product within llround's range and still far above kMaxLiftTime. Rounding
  // comes before the caller's range check, so "10.0004" becomes 10000 and is accepted.
  return static_cast<std::int64_t>(std::llround(std::min(seconds, 1e9) * 1000.0));
}

}  // namespace

std::string PreferencesForm::TravelSpeedText() const { return std::to_string(travelSpeed_); }

std::string PreferencesForm::LiftTimeText() const {
  // As few decimals as the milliseconds need, at least one.
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d", liftTime_ / 1000, liftTime_ % 1000);
  std::string shown = text;
  // Stops at the zero right after the point: 250 gives "0.250" and then "0.25", while 0 gives
  // "0.0".
  while (shown.size() > 1 && shown.back() == '0' && shown[shown.size() - 2] != '.') {
    shown.pop_back();
  }
  return shown;
}

std::optional<PaceFieldError> PreferencesForm::AcceptPace(std::string_view travelSpeed,
                                                          std::string_view liftTime) {
  const std::optional<std::int32_t> speed = ReadWhole(travelSpeed);
  if (!speed || *speed < kMinTravelSpeed || *speed > kMaxTravelSpeed) {
    return PaceFieldError{PaceField::TravelSpeed, "Please enter an integer between " +
                                                      std::to_string(kMinTravelSpeed) + " and " +
                                                      std::to_string(kMaxTravelSpeed) + "."};
  }
  const std::optional<std::int64_t> lift = ReadMilliseconds(liftTime);
  if (!lift || *lift < kMinLiftTime || *lift > kMaxLiftTime) {
    char message[80];
    std::snprintf(message, sizeof message, "Please input a value in the range %.3f to %.3f.",
                  kMinLiftTime / 1000.0, kMaxLiftTime / 1000.0);
    return PaceFieldError{PaceField::LiftTime, message};
  }
  // Both fields have passed by now; storing the speed any earlier would leave it changed when the
  // lift time is refused.
  travelSpeed_ = *speed;
  liftTime_ = static_cast<std::int32_t>(*lift);
  return std::nullopt;
}

// Line ends inside a text stay, and a text of blanks alone becomes empty.
void PreferencesForm::Accept(std::string_view headerCommands, std::string_view footerCommands) {
  headerCommands_ = TrimBlanks(headerCommands);
  footerCommands_ = TrimBlanks(footerCommands);
}

// Values the constructor replaced are written too, even when the operator changed nothing.
void PreferencesForm::ApplyTo(Preferences& preferences) const {
  preferences.stepSize = stepSize_;
  preferences.unit = unit_;
  preferences.selectionColour = selectionColour_;
  preferences.customColours = customColours_;
  preferences.headerCommands = headerCommands_;
  preferences.footerCommands = footerCommands_;
  preferences.travelSpeed = travelSpeed_;
  preferences.liftTime = liftTime_;
}

}  // namespace morvik
