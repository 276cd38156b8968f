// The logic of the Sort Settings dialog: the spacing and chain line lists in millimetres or
// inches, the group priority slider, and the settings taken on OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sort/sort_settings.h"

namespace morvik {

class SortSettingsForm {
 public:
  struct Entry {
    std::string text;
    std::int32_t value = 0;  // spacing: tenths of a mm; chain line: mm
  };
  // Slider positions: feed direction, standard, distance.
  static constexpr int kSliderMinimum = 0;
  static constexpr int kSliderMaximum = 2;

  // `unit`: 0 millimetres, 1 inches (the application's display unit).
  SortSettingsForm(const SortSettings& settings, std::int32_t unit);

  const std::vector<Entry>& SpacingEntries() const { return spacing_; }
  const std::vector<Entry>& ChainLineEntries() const { return chainLine_; }
  int SpacingSelection() const { return spacingSelection_; }
  int ChainLineSelection() const { return chainLineSelection_; }
  // "mm" or "inch", for both unit labels.
  const std::string& UnitLabel() const { return unitLabel_; }
  int SliderPosition() const { return slider_; }
  // The travel search beside the priority: on or off, and its time limit in seconds.
  bool OptimiseTravel() const { return optimiseTravel_; }
  int TravelSeconds() const { return travelSeconds_; }

  // Selections outside the lists and positions outside the slider's range are ignored.
  void SelectSpacing(int index);
  void SelectChainLine(int index);
  void SetSliderPosition(int position);
  void SetOptimiseTravel(bool on) { optimiseTravel_ = on; }
  // Seconds outside kTravelSecondsMinimum..kTravelSecondsMaximum are ignored.
  void SetTravelSeconds(int seconds);

  // OK: the settings with the selected values, the priority slider position * 50 and the
  // travel search's choices.
  SortSettings Accept() const;

 private:
  SortSettings settings_;
  std::vector<Entry> spacing_;
  std::vector<Entry> chainLine_;
  int spacingSelection_ = 0;
  int chainLineSelection_ = 0;
  int slider_ = 1;
  bool optimiseTravel_ = false;
  int travelSeconds_ = 2;
  std::string unitLabel_;
};

}  // namespace morvik
