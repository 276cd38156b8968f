// The logic of the Output dialog's two layout pages ("Option" and "Page"): field texts,
// enabled states, change events, validation with the operator's messages, and Calculate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/output_settings.h"

namespace morvik {

// The text fields of both pages, in the order validation goes through them.
enum class LayoutField : std::uint8_t {
  Scaling,
  OffsetX,
  OffsetY,
  CutFrame,
  FeedLength,
  Overlap,
  FirstPage,
  LastPage,
  VerticalLines,
  HorizontalRows,
  VerticalMargin,
  HorizontalMargin,
};
inline constexpr std::size_t kLayoutFieldCount = 12;

enum class LayoutPage : std::uint8_t { Option, Page };
LayoutPage PageOf(LayoutField field);
// The most characters the field takes; 0 for no limit.
std::size_t MaxChars(LayoutField field);

// The first failing field and the message to show with an exclamation icon; the dialog
// switches to the field's page, focuses the field and selects its text.
struct LayoutFieldError {
  LayoutField field = LayoutField::Scaling;
  std::string message;
  friend bool operator==(const LayoutFieldError&, const LayoutFieldError&) = default;
};

// The entries of the Scaling drop-down and of the Rotate list (with their angles).
inline constexpr std::array<std::string_view, 5> kScalingChoices = {"25", "50", "100", "200",
                                                                    "400"};
inline constexpr std::array<std::string_view, 4> kRotateChoices = {"None", "90", "180", "270"};
inline constexpr std::array<std::int32_t, 4> kRotateAngles = {0, 90, 180, 270};

// Binds to the record the Output dialog edits, which must outlive the form. The dialog sets
// field texts as the operator types (SetText, or the *Typed events), shows Text() after a
// Refresh, and must not pass on change events caused by its own refresh. Event methods that
// return bool return true when the dialog must recompute the layout (its LayoutChanged).
class OutputLayoutForm {
 public:
  // `displayUnit` is the unit preference: 0 mm, 1 inch.
  OutputLayoutForm(OutputSettings& settings, std::int32_t displayUnit);

  const std::string& Text(LayoutField field) const;
  void SetText(LayoutField field, std::string text);
  std::int32_t DisplayUnit() const { return unit_; }
  // "mm" or "inch", for the unit labels.
  std::string_view UnitLabel() const;

  // Enforces the rules between the check boxes (matrix copy and tiling exclude each other;
  // no tiling on the data-specified size) and, with `reloadTexts`, sets every field's text
  // from the record.
  void Refresh(bool reloadTexts);

  // Enabled states. A field follows its check box; the check boxes and Calculate follow the
  // rules above.
  bool FieldEnabled(LayoutField field) const;
  bool TilingEnabled() const;
  bool MatrixEnabled() const;
  bool CalculateEnabled() const;
  bool FeedChoiceEnabled() const { return settings_.feedOn; }

  // Validation with reporting: reads the fields of `page` (or of both pages, Option first)
  // into the record in order and stops at the first failure, whose message it returns; the
  // record keeps its last valid value there. A field whose text is the one Refresh put there
  // gives the exact value Refresh showed, so that showing a length with two decimals or in
  // inches never changes it, and typing the shown text back undoes what was typed meanwhile.
  std::optional<LayoutFieldError> Validate(LayoutPage page);
  std::optional<LayoutFieldError> Validate();
  // Silent validation: goes through every field of the page(s), stores what is valid and
  // returns whether all was.
  bool ValidateSilently(LayoutPage page);
  bool ValidateSilently();

  // Events of the "Option" page.
  bool ScalingChosen(std::size_t index);
  bool ScalingTyped(std::string text);
  bool RotationChosen(std::size_t index);
  bool OffsetToggled();
  bool OffsetTyped(LayoutField field, std::string text);
  bool CutFrameToggled();
  bool CutFrameTyped(std::string text);
  void FeedToggled();
  void FeedFromEndChosen(std::int32_t fromEnd);
  // Events of the "Page" page. The page number fields have no change event.
  bool TilingToggled();
  bool OverlapTyped(std::string text);
  bool MatrixToggled();
  bool MatrixFieldTyped(LayoutField field, std::string text);

  // The Calculate button: validates both margins with reporting, then sets the rows and
  // lines to the copies that fit on the medium and reloads the matrix fields. Uses the
  // copyExtra of the last layout recompute. No error means the layout changed.
  std::optional<LayoutFieldError> Calculate();

 private:
  enum class Group : std::uint8_t { Scaling, Offset, CutFrame, Feed, Tiling, Matrix };
  bool ValidateGroup(Group group);
  std::optional<LayoutFieldError> CheckField(LayoutField field);
  std::optional<double> Length(LayoutField field) const;
  std::optional<std::int32_t> Whole(LayoutField field) const;
  bool Unchanged(LayoutField field) const;
  void LoadText(LayoutField field);

  // What the last refresh put in a field: its text and the exact value behind it (whole
  // numbers held as doubles, which hold every int32 exactly).
  struct Loaded {
    std::string text;
    double value = 0.0;
  };

  OutputSettings& settings_;
  std::int32_t unit_;
  std::array<std::string, kLayoutFieldCount> texts_;
  std::array<Loaded, kLayoutFieldCount> loaded_;
};

}  // namespace morvik
