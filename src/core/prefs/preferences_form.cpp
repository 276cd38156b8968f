// The Preferences dialog's logic.
#include "prefs/preferences_form.h"

#include <cstdio>

namespace morvik {

// Holds the dialog's values apart from the Preferences they came from, so nothing outside changes
// before ApplyTo. The constructor replaces a unit or step code outside its table by 0, while the
// setters ignore such a code and keep the earlier choice. Typed commands enter only through
// Accept, which trims them, so Accept has to run before ApplyTo.
std::string TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Past this check a character other than a blank exists, so find_last_not_of succeeds and last
  // is at least first.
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
      footerCommands_(preferences.footerCommands) {
  // The lists offer only the table's entries; anything else shows and saves as the first.
  if (unit_ != 0 && unit_ != 1) unit_ = 0;
  if (stepSize_ < 0 || stepSize_ > 3) stepSize_ = 0;
}

std::vector<std::string> PreferencesForm::UnitTexts() {
  return {std::string(UnitText(0)), std::string(UnitText(1))};
}

void PreferencesForm::SetUnit(std::int32_t unit) {
  if (unit == 0 || unit == 1) unit_ = unit;
}

std::vector<PreferencesForm::StepChoice> PreferencesForm::StepChoices() const {
  std::vector<StepChoice> choices;
  // The 3 repeats the last index of the step table in preferences.cpp, as do the checks in the
  // constructor and SetStepCode; a longer table means changing all three.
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
    // Channels are taken from the lowest byte up and padded to three characters: 0x0000C0 gives
    // "192", "  0" and "  0".
    std::snprintf(buffer, sizeof buffer, "%3u", (selectionColour_ >> (8 * i)) & 0xFFu);
    texts[static_cast<std::size_t>(i)] = buffer;
  }
  return texts;
}

void PreferencesForm::Accept(std::string_view headerCommands, std::string_view footerCommands) {
  headerCommands_ = TrimBlanks(headerCommands);
  footerCommands_ = TrimBlanks(footerCommands);
}

void PreferencesForm::ApplyTo(Preferences& preferences) const {
  preferences.stepSize = stepSize_;
  preferences.unit = unit_;
  preferences.selectionColour = selectionColour_;
  preferences.customColours = customColours_;
  preferences.headerCommands = headerCommands_;
  preferences.footerCommands = footerCommands_;
}

}  // namespace morvik
