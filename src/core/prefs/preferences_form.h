// The logic of the Preferences dialog: the unit and step lists, the selection colour and the
// additional commands, on copies of the preferences until OK.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prefs/preferences.h"

namespace morvik {

// Leading and trailing blanks (spaces, tabs, line ends) removed.
std::string TrimBlanks(std::string_view text);

class PreferencesForm {
 public:
  struct StepChoice {
    std::int32_t code;
    std::string text;
  };

  explicit PreferencesForm(const Preferences& preferences);

  // "mm" and "inch", in unit order.
  static std::vector<std::string> UnitTexts();
  std::int32_t Unit() const { return unit_; }
  // Another unit refills the step list; the step code stays selected.
  void SetUnit(std::int32_t unit);

  // The four steps in the current unit, in code order.
  std::vector<StepChoice> StepChoices() const;
  std::int32_t StepCode() const { return stepSize_; }
  void SetStepCode(std::int32_t code);

  Rgb SelectionColour() const { return selectionColour_; }
  void SetSelectionColour(Rgb colour) { selectionColour_ = colour; }
  // "%3d" of the red, green and blue values.
  std::array<std::string, 3> ColourTexts() const;
  const std::array<Rgb, kCustomColourCount>& CustomColours() const { return customColours_; }
  void SetCustomColours(const std::array<Rgb, kCustomColourCount>& colours) {
    customColours_ = colours;
  }

  const std::string& HeaderCommands() const { return headerCommands_; }
  const std::string& FooterCommands() const { return footerCommands_; }

  // OK: the command texts as typed, trimmed.
  void Accept(std::string_view headerCommands, std::string_view footerCommands);
  // Copies the dialog's values into `preferences`; the other fields stay.
  void ApplyTo(Preferences& preferences) const;

 private:
  std::int32_t stepSize_;
  std::int32_t unit_;
  Rgb selectionColour_;
  std::array<Rgb, kCustomColourCount> customColours_;
  std::string headerCommands_;
  std::string footerCommands_;
};

}  // namespace morvik
