// The logic of the Cut Specification dialog: the cut method, the default settings, and the
// rows of media per pass for each layer or colour, edited on a copy of the document's
// CutSpecification.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/condition_assignment.h"
#include "prefs/profile_store.h"

namespace morvik {

// The first column (layer or colour) and the five passes.
inline constexpr std::size_t kCutSpecColumns = 1 + kMaxPasses;

class CutSpecificationForm {
 public:
  static constexpr std::array<std::string_view, kCutSpecColumns> kPassHeaders = {
      "", "1st", "2nd", "3rd", "4th", "5th"};
  static constexpr std::array<int, kCutSpecColumns> kDefaultWidths = {120, 100, 100, 100, 100, 100};
  static constexpr int kDefaultLayerWidth = 120;
  static constexpr int kDefaultColourWidth = 60;
  static constexpr std::string_view kProfileSection = "CutSpecify";

  // `settingsFolder`: where the media live; `reservedNames` the two names that stand for the
  // default conditions ("Default Settings"). Fills the Default Settings list and shows the
  // rows, so the form is ready for the dialog to display.
  CutSpecificationForm(const CutSpecification& cutSpecification,
                       std::vector<std::string> reservedNames,
                       std::filesystem::path settingsFolder);

  // "Column0".."Column5", then "ColumnLayer" and "ColumnColor" of "CutSpecify"; the first
  // column takes the width of the current method.
  void LoadWidths(const ProfileStore& profile);
  // The first column's current width becomes the current method's; then all eight keys.
  bool SaveWidths(ProfileStore& profile);
  // False until LoadWidths found the pass columns' widths stored: a first use, when the
  // dialog may widen the defaults to what its font needs.
  bool passWidthsStored = false;
  // The widths the list shows, kept up to date by the dialog as the operator drags them.
  std::array<int, kCutSpecColumns> columnWidths = kDefaultWidths;
  int layerColumnWidth = kDefaultLayerWidth;
  int colourColumnWidth = kDefaultColourWidth;

  // Cut Method: "Layer" (1) and "Color" (2).
  static std::vector<std::string> MethodItems();
  std::size_t MethodIndex() const;
  bool MethodEnabled() const { return MethodItems().size() > 1; }
  // True when the method changed: the rows were shown anew and the list must be rebuilt.
  bool MethodChosen(std::size_t index);
  std::int32_t CutMethod() const { return spec_.cutMethod; }

  // Default Settings: the media of the settings folder, reserved names left out.
  const std::vector<std::string>& DefaultSettingsItems() const { return defaultItems_; }
  std::optional<std::size_t> DefaultSettingsIndex() const { return defaultIndex_; }
  bool DefaultSettingsEnabled() const { return defaultItems_.size() > 1; }
  void DefaultSettingChosen(std::size_t index);
  const std::string& DefaultSettingName() const { return spec_.defaultSettingName; }

  // The rows of the current method, each with five slots, and what each pass column offers:
  // the first reserved name then the media for the 1st pass; " " then those for the others.
  const std::vector<CutSpecRow>& ShownRows() const;
  const std::vector<std::string>& Choices(std::size_t column) const;
  // "Layer" or "Color", and whether column 0 is painted in the rows' colours.
  std::string_view FirstColumnHeader() const;
  bool ColourCells() const { return shownMethod_ == kCutMethodColor; }
  // The text of a cell: the row's name in column 0, a slot in the others.
  std::string CellText(std::size_t row, std::size_t column) const;

  // An edit ended with a value; columns 1 to 5 only.
  void SetSlot(std::size_t row, std::size_t column, const std::string& media);
  void SetChecked(std::size_t row, bool checked);

  // The selected row, and the up-down control beside the list: enabled with a selection, its
  // position the selected row.
  void Select(std::optional<std::size_t> row);
  std::optional<std::size_t> SelectedRow() const { return selected_; }
  bool UpDownEnabled() const { return selected_.has_value(); }
  std::size_t UpDownPosition() const { return selected_.value_or(0); }
  // Moves the selected row one place towards the first row (-1) or the last (+1); false, and
  // nothing moved, past either end.
  bool MoveSelected(int step);

  // After the media list closed: both lists read the settings folder again.
  void Refresh();

  // What OK gives the document.
  const CutSpecification& Result() const { return spec_; }

 private:
  void FillDefaultSettings();
  void ShowRows();
  std::vector<CutSpecRow>& MethodRows();

  CutSpecification spec_;
  std::vector<std::string> reserved_;
  std::filesystem::path settingsFolder_;
  std::int32_t shownMethod_;
  std::vector<std::string> defaultItems_;
  std::optional<std::size_t> defaultIndex_;
  std::array<std::vector<std::string>, kCutSpecColumns> choices_;
  std::optional<std::size_t> selected_;
};

}  // namespace morvik
