// The Sort Settings dialog's logic.
#include "sort/sort_settings_form.h"

#include <cmath>
#include <cstdio>

namespace morvik {

namespace {

// The reciprocal of 25.4, the number of millimetres in an inch.
constexpr double kInchesPerMillimetre = 0.03937007874015748;

// Every length offered is below one inch, so the inch texts all start with "0.".
std::string InchText(double inches, int decimals) {
  // Any `decimals` other than 3 gives two digits. Adding 0.5 before the floor rounds to the
  // nearest, and the zero padding keeps the place value: 1 mm is 3.937 hundredths of an inch,
  // becomes 4 and reads "0.04".
  const double scale = decimals == 3 ? 1000.0 : 100.0;
  const auto digits = static_cast<int>(std::floor(inches * scale + 0.5));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, decimals == 3 ? "0.%03d" : "0.%02d", digits);
  return buffer;
}

}  // namespace

// The texts follow the display unit, but each entry's value stays metric, so Accept can copy it
// without converting back from a rounded text.
SortSettingsForm::SortSettingsForm(const SortSettings& settings, std::int32_t unit)
    : settings_(settings), unitLabel_(unit == 1 ? "inch" : "mm") {
  char buffer[16];
  for (std::int32_t value = 0; value <= 10; ++value) {
    if (unit == 1) {
      // Steps of 0.1 mm need the third decimal: the first is 0.0039 inch, "0.004" here but "0.00"
      // with two.
      spacing_.push_back(Entry{InchText(value * 0.1 * kInchesPerMillimetre, 3), value});
    } else {
      std::snprintf(buffer, sizeof buffer, "%d.%d", value / 10, value % 10);
      spacing_.push_back(Entry{buffer, value});
    }
  }
  for (std::int32_t value : {0, 1, 2, 3, 4, 5, 10, 15, 20}) {
    if (unit == 1) {
      chainLine_.push_back(Entry{InchText(value * kInchesPerMillimetre, 2), value});
    } else {
      std::snprintf(buffer, sizeof buffer, "%d", value);
      chainLine_.push_back(Entry{buffer, value});
    }
  }
  for (std::size_t i = 0; i < spacing_.size(); ++i) {
    if (spacing_[i].value == settings.spacing) spacingSelection_ = static_cast<int>(i);
  }
  // A stored value that matches no entry, such as a chain line of 7 mm, leaves the selection at
  // entry 0.
  for (std::size_t i = 0; i < chainLine_.size(); ++i) {
    if (chainLine_[i].value == settings.chainLine) chainLineSelection_ = static_cast<int>(i);
  }
  // Integer division: 0..49 feed direction, 50..99 standard, 100 distance; values the sort
  // would not accept land on the nearer end.
  slider_ = settings.groupPriority / 50;
  if (slider_ < kSliderMinimum) slider_ = kSliderMinimum;
  if (slider_ > kSliderMaximum) slider_ = kSliderMaximum;
  optimiseTravel_ = settings.optimiseTravel != 0;
  travelSeconds_ = TravelSecondsInRange(settings.travelSeconds);
}

void SortSettingsForm::SelectSpacing(int index) {
  // Accept indexes the list without a check, so a bad index has to be stopped here.
  if (index >= 0 && static_cast<std::size_t>(index) < spacing_.size()) spacingSelection_ = index;
}

void SortSettingsForm::SelectChainLine(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < chainLine_.size())
    chainLineSelection_ = index;
}

void SortSettingsForm::SetSliderPosition(int position) {
  if (position >= kSliderMinimum && position <= kSliderMaximum) slider_ = position;
}

void SortSettingsForm::SetTravelSeconds(int seconds) {
  if (seconds >= kTravelSecondsMinimum && seconds <= kTravelSecondsMaximum)
    travelSeconds_ = seconds;
}

SortSettings SortSettingsForm::Accept() const {
  // Starting from the stored settings carries through the fields the dialog does not show.
  SortSettings result = settings_;
  result.spacing = spacing_[static_cast<std::size_t>(spacingSelection_)].value;
  result.chainLine = chainLine_[static_cast<std::size_t>(chainLineSelection_)].value;
  // Priorities between the three positions are not kept: 73 came in as position 1 and goes out as
  // 50.
  result.groupPriority = slider_ * 50;
  result.optimiseTravel = optimiseTravel_ ? 1 : 0;
  result.travelSeconds = travelSeconds_;
  return result;
}

}  // namespace morvik
