// The logic of the Preferences dialog: the unit and step lists, the selection colour, the
// additional commands and the plotter's pace for the cut time estimate, on copies of the
// preferences until OK.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prefs/preferences.h"

namespace morvik {

// The pace fields' ranges: the travel speed in cm/s, the lift time in ms (typed in seconds).
inline constexpr std::int32_t kMinTravelSpeed = 1;
inline constexpr std::int32_t kMaxTravelSpeed = 1000;
inline constexpr std::int32_t kMinLiftTime = 0;
inline constexpr std::int32_t kMaxLiftTime = 10000;

enum class PaceField { TravelSpeed, LiftTime };

struct PaceFieldError {
  PaceField field;
  std::string message;
};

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

  // The travel speed as a whole number of cm/s, the lift time in seconds ("0.1", "0.25").
  std::string TravelSpeedText() const;
  std::string LiftTimeText() const;
  // OK reads the pace fields first: the first one that cannot be taken, with its message
  // ("Please enter an integer between 1 and 1000.", "Please input a value in the range 0.000
  // to 10.000."), and then nothing is taken.
  std::optional<PaceFieldError> AcceptPace(std::string_view travelSpeed, std::string_view liftTime);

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
  std::int32_t travelSpeed_;
  std::int32_t liftTime_;
};

}  // namespace morvik
