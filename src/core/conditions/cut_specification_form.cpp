// Cut Specification: rows against the media that exist, method switching, row moves.
#include "conditions/cut_specification_form.h"

#include <climits>
#include <utility>

#include "conditions/condition_file.h"
#include "conditions/media_name.h"

namespace morvik {
namespace {

// Edits a private copy of a cut specification against the media found in the settings folder.
// FillDefaultSettings and ShowRows list that folder and correct the copy where it names media that
// are not there, so Result() can differ from the input before any edit. Switching the method runs
// ShowRows again, which brings the other set of rows into shape and exchanges the first column's
// width. Refresh repeats both steps, and the constructor ends with it.
constexpr std::array<std::string_view, 2> kMethodNames = {"Layer", "Color"};

bool IsChoice(const std::string& text, const std::vector<std::string>& choices) {
  return MatchesAnyMediaName(text, choices);
}

}  // namespace

CutSpecificationForm::CutSpecificationForm(const CutSpecification& cutSpecification,
                                           std::vector<std::string> reservedNames,
                                           std::filesystem::path settingsFolder)
    : spec_(cutSpecification),
      reserved_(std::move(reservedNames)),
      settingsFolder_(std::move(settingsFolder)),
      shownMethod_(spec_.cutMethod == kCutMethodLayer ? kCutMethodLayer : kCutMethodColor) {
  // ShowRows takes reserved_.front(), so the list must never be empty.
  if (reserved_.empty()) reserved_.emplace_back(kReservedMediaNames[0]);
  // A method other than layer becomes colour, matching shownMethod_. ShowRows would otherwise see
  // a change of method during construction and exchange the widths.
  if (spec_.cutMethod != kCutMethodLayer) spec_.cutMethod = kCutMethodColor;
  columnWidths[0] = ColourCells() ? colourColumnWidth : layerColumnWidth;
  Refresh();
}

void CutSpecificationForm::LoadWidths(const ProfileStore& profile) {
  // A default that stands for "not stored", so that a stored width equal to the normal default
  // still counts as stored.
  constexpr std::int32_t kMissing = INT32_MIN;
  passWidthsStored = profile.GetInt(kProfileSection, "Column1", kMissing) != kMissing;
  for (std::size_t i = 0; i < kCutSpecColumns; ++i) {
    columnWidths[i] =
        profile.GetInt(kProfileSection, "Column" + std::to_string(i), kDefaultWidths[i]);
  }
  layerColumnWidth = profile.GetInt(kProfileSection, "ColumnLayer", kDefaultLayerWidth);
  colourColumnWidth = profile.GetInt(kProfileSection, "ColumnColor", kDefaultColourWidth);
  // Replaces the "Column0" value read in the loop with the width kept for the current method.
  columnWidths[0] = ColourCells() ? colourColumnWidth : layerColumnWidth;
}

bool CutSpecificationForm::SaveWidths(ProfileStore& profile) {
  (ColourCells() ? colourColumnWidth : layerColumnWidth) = columnWidths[0];
  bool ok = true;
  for (std::size_t i = 0; i < kCutSpecColumns; ++i) {
    // The write stands before "&& ok", so one failed write does not keep the remaining widths from
    // being written.
    ok = profile.WriteInt(kProfileSection, "Column" + std::to_string(i), columnWidths[i]) && ok;
  }
  ok = profile.WriteInt(kProfileSection, "ColumnLayer", layerColumnWidth) && ok;
  ok = profile.WriteInt(kProfileSection, "ColumnColor", colourColumnWidth) && ok;
  return ok;
}

std::vector<std::string> CutSpecificationForm::MethodItems() {
  return {std::string(kMethodNames[0]), std::string(kMethodNames[1])};
}

std::size_t CutSpecificationForm::MethodIndex() const {
  return spec_.cutMethod == kCutMethodLayer ? 0 : 1;
}

bool CutSpecificationForm::MethodChosen(std::size_t index) {
  const std::int32_t method = index == 0 ? kCutMethodLayer : kCutMethodColor;
  // Choosing the current method again changes nothing, and the selection survives.
  if (method == spec_.cutMethod) return false;
  spec_.cutMethod = method;
  ShowRows();
  return true;
}

void CutSpecificationForm::FillDefaultSettings() {
  defaultItems_ =
      ConditionFile(ConditionFolders{settingsFolder_, {}}, {}).List(settingsFolder_, reserved_);
  defaultIndex_.reset();
  if (defaultItems_.empty()) {
    // With no media to offer, the name is set to kNoMedia and no index is selected.
    spec_.defaultSettingName = std::string(kNoMedia);
    return;
  }
  // The first title is the fallback when the stored name matches none of them.
  defaultIndex_ = 0;
  for (std::size_t i = 0; i < defaultItems_.size(); ++i) {
    if (SameMediaName(defaultItems_[i], spec_.defaultSettingName)) {
      defaultIndex_ = i;
      break;
    }
  }
  // Takes the title as the folder spells it, which may differ from the stored name in letter case
  // or width.
  spec_.defaultSettingName = defaultItems_[*defaultIndex_];
}

void CutSpecificationForm::DefaultSettingChosen(std::size_t index) {
  if (index >= defaultItems_.size()) return;
  defaultIndex_ = index;
  spec_.defaultSettingName = defaultItems_[index];
}

std::vector<CutSpecRow>& CutSpecificationForm::MethodRows() {
  return spec_.cutMethod == kCutMethodLayer ? spec_.layerRows : spec_.colourRows;
}

const std::vector<CutSpecRow>& CutSpecificationForm::ShownRows() const {
  return spec_.MethodRows();
}

const std::vector<std::string>& CutSpecificationForm::Choices(std::size_t column) const {
  return choices_.at(column);
}

void CutSpecificationForm::ShowRows() {
  // The selection is an index into the rows shown before, which may belong to the other method.
  selected_.reset();
  std::vector<std::string> first{reserved_.front()};
  for (std::string& name :
       ConditionFile(ConditionFolders{settingsFolder_, {}}, {}).List(settingsFolder_, reserved_)) {
    first.push_back(std::move(name));
  }
  // With one reserved name R and media A and B, column 1 offers R, A, B, and columns 2 to 5 offer
  // kNoMedia, R, A, B.
  std::vector<std::string> others{std::string(kNoMedia)};
  others.insert(others.end(), first.begin(), first.end());
  choices_[0].clear();
  choices_[1] = std::move(first);
  for (std::size_t column = 2; column < kCutSpecColumns; ++column) choices_[column] = others;

  for (CutSpecRow& row : MethodRows()) {
    // A slot naming a media that no longer exists falls back to the column's first choice,
    // and stays so after OK: what the list shows is what will be cut.
    for (std::size_t slot = 0; slot < row.mediaSlots.size() && slot < kMaxPasses; ++slot) {
      // Slot 0 is shown in column 1. A name not found there becomes the reserved name, while in a
      // later slot it becomes kNoMedia, so that pass is dropped for the row.
      const std::vector<std::string>& choices = choices_[slot + 1];
      if (!IsChoice(row.mediaSlots[slot], choices)) row.mediaSlots[slot] = choices.front();
    }
    // Gives each row exactly kMaxPasses slots, which CellText and SetSlot rely on when they index
    // with at(). Only the current method's rows are treated; the others follow when their method
    // is chosen.
    row.mediaSlots.resize(kMaxPasses, std::string(kNoMedia));
  }

  // ColourCells() reads shownMethod_, so the old width must be stored before that changes. Going
  // from layer at 150 to colour at 60 keeps 150 in layerColumnWidth and sets column 0 to 60.
  if (shownMethod_ != spec_.cutMethod) {
    // The width the leaving method had is kept for when it comes back.
    (ColourCells() ? colourColumnWidth : layerColumnWidth) = columnWidths[0];
    shownMethod_ = spec_.cutMethod;
    columnWidths[0] = ColourCells() ? colourColumnWidth : layerColumnWidth;
  }
}

std::string_view CutSpecificationForm::FirstColumnHeader() const {
  return ColourCells() ? kMethodNames[1] : kMethodNames[0];
}

std::string CutSpecificationForm::CellText(std::size_t row, std::size_t column) const {
  const CutSpecRow& r = ShownRows().at(row);
  if (column == 0) return r.name;
  return r.mediaSlots.at(column - 1);
}

void CutSpecificationForm::SetSlot(std::size_t row, std::size_t column, const std::string& media) {
  if (column == 0 || column >= kCutSpecColumns) return;
  std::vector<CutSpecRow>& rows = MethodRows();
  if (row >= rows.size()) return;
  // The text is stored without a check against Choices(column); the next ShowRows replaces it if
  // it is not among them.
  rows[row].mediaSlots.at(column - 1) = media;
}

void CutSpecificationForm::SetChecked(std::size_t row, bool checked) {
  std::vector<CutSpecRow>& rows = MethodRows();
  if (row < rows.size()) rows[row].checked = checked ? 1 : 0;
}

void CutSpecificationForm::Select(std::optional<std::size_t> row) {
  // A row past the end clears the selection, so MoveSelected can index with it.
  if (row && *row >= ShownRows().size()) row.reset();
  selected_ = row;
}

bool CutSpecificationForm::MoveSelected(int step) {
  if (!selected_) return false;
  std::vector<CutSpecRow>& rows = MethodRows();
  // Computed in signed 64 bits, so row 0 with step -1 gives -1 and is refused instead of wrapping
  // round.
  const auto target = static_cast<std::int64_t>(*selected_) + step;
  if (target < 0 || target >= static_cast<std::int64_t>(rows.size())) return false;
  // Whole rows change places, each keeping its key, check mark and slots. ConditionTable files
  // conditions by key, so a move does not reassign them to another layer or colour.
  std::swap(rows[*selected_], rows[static_cast<std::size_t>(target)]);
  // The selection follows the moved row, so repeated steps carry the same row along.
  selected_ = static_cast<std::size_t>(target);
  return true;
}

void CutSpecificationForm::Refresh() {
  FillDefaultSettings();
  ShowRows();
}

}  // namespace morvik
