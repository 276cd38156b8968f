// The two layout pages of the Output dialog as plain logic, for the Qt pages to bind to.
#include "output/output_layout_form.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "model/geometry.h"
#include "output/layout.h"
#include "output/layout_units.h"

namespace morvik {

namespace {

constexpr std::string_view kInvalidValue = "That value is invalid.";
constexpr std::string_view kExceedsValidArea = "Exceeds valid area.";

// Decimal range checks allow for the last bit of a limit worked out in doubles (0.01 - R),
// so that typing the limit a message shows is accepted.
constexpr double kLimitSlack = 1e-9;

// Works as an array index because the enumerators run from 0 without gaps up to kLayoutFieldCount,
// as the loops over that count assume. Their order matters too: PageOf splits the pages by it and
// Validate reports errors by it.
constexpr std::size_t Index(LayoutField field) { return static_cast<std::size_t>(field); }

// An empty text counts as blank, and so does one of only spaces and tabs.
bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Rounds up to whole units, saturating so that a damaged record cannot overflow.
std::int32_t CeilToInt32(double value) { return SaturateToInt32(std::ceil(value)); }

}  // namespace

// Fields declared before Overlap belong to the Option page, Overlap and everything after it to the
// Page page. A new enumerator therefore gets its page, and its turn in Validate, from where it is
// inserted.
LayoutPage PageOf(LayoutField field) {
  return Index(field) < Index(LayoutField::Overlap) ? LayoutPage::Option : LayoutPage::Page;
}

std::size_t MaxChars(LayoutField field) {
  switch (field) {
    case LayoutField::OffsetX:
    case LayoutField::OffsetY:
    case LayoutField::FeedLength: return 8;
    case LayoutField::CutFrame: return 5;
    case LayoutField::Overlap: return 4;
    case LayoutField::VerticalLines:
    case LayoutField::HorizontalRows:
    case LayoutField::VerticalMargin:
    case LayoutField::HorizontalMargin: return 6;
    default: return 0;
  }
}

// Any unit other than kUnitInch is treated as millimetres. The initial Refresh settles conflicting
// switches in the record first and then loads every field, so texts_ and loaded_ are filled before
// any check compares them.
OutputLayoutForm::OutputLayoutForm(OutputSettings& settings, std::int32_t displayUnit)
    : settings_(settings), unit_(displayUnit == kUnitInch ? kUnitInch : kUnitMm) {
  Refresh(true);
}

const std::string& OutputLayoutForm::Text(LayoutField field) const { return texts_[Index(field)]; }

// Changes the text only. The record keeps its old value until a CheckField of this field succeeds.
void OutputLayoutForm::SetText(LayoutField field, std::string text) {
  texts_[Index(field)] = std::move(text);
}

std::string_view OutputLayoutForm::UnitLabel() const { return unit_ == kUnitInch ? "inch" : "mm"; }

// Restores the rules between the switches after one has changed: matrix and tiling are never both
// on, with matrix winning if the record has both, and a media with specified data rules out tiling
// but not matrix. With reloadTexts false the texts stay as typed, so a toggle does not wipe an
// entry that has not been accepted yet.
void OutputLayoutForm::Refresh(bool reloadTexts) {
  if (settings_.matrixOn) settings_.tilingOn = false;
  if (settings_.tilingOn) settings_.matrixOn = false;
  if (settings_.media.IsDataSpecified()) settings_.tilingOn = false;
  if (!reloadTexts) return;
  for (std::size_t i = 0; i < kLayoutFieldCount; ++i) LoadText(static_cast<LayoutField>(i));
}

// Fills a field from the record and remembers both the text and the number behind it. The number
// is kept because the text may show it less precisely; an untouched field then gives back the
// exact value instead of a reparsed one.
void OutputLayoutForm::LoadText(LayoutField field) {
  const OutputSettings& s = settings_;
  std::string text;
  double value = 0.0;
  const auto length = [&](double mm) {
    text = LengthText(mm, unit_);
    value = mm;
  };
  const auto whole = [&](std::int32_t number) {
    text = std::to_string(number);
    value = number;
  };
  switch (field) {
    case LayoutField::Scaling: whole(s.scalePercent); break;
    case LayoutField::OffsetX: length(s.offsetX); break;
    case LayoutField::OffsetY: length(s.offsetY); break;
    case LayoutField::CutFrame: length(s.cutFrameDistance); break;
    case LayoutField::FeedLength: length(s.feedLength); break;
    case LayoutField::Overlap:
      text = OverlapText(s.overlap, unit_);
      value = s.overlap;
      break;
    case LayoutField::FirstPage: whole(s.firstPage); break;
    case LayoutField::LastPage:
      whole(s.lastPage);
      // A last page below 1 means an open range and is shown as an empty field. Only the text is
      // cleared: loaded_ still holds the number, which is why CheckField looks for a blank text
      // before it asks for the value.
      if (s.lastPage < 1) text.clear();
      break;
    case LayoutField::VerticalLines: whole(s.verticalLines); break;
    case LayoutField::HorizontalRows: whole(s.horizontalRows); break;
    case LayoutField::VerticalMargin: length(s.verticalMargin); break;
    case LayoutField::HorizontalMargin: length(s.horizontalMargin); break;
  }
  // The text is copied here and moved on the next line; the other way round, texts_ would receive
  // a moved-from string.
  texts_[Index(field)] = text;
  loaded_[Index(field)] = Loaded{std::move(text), value};
}

// Follows the switches alone. CheckField does not ask it, so Validate also checks the fields of a
// group that is switched off.
bool OutputLayoutForm::FieldEnabled(LayoutField field) const {
  const OutputSettings& s = settings_;
  switch (field) {
    case LayoutField::Scaling: return true;
    case LayoutField::OffsetX:
    case LayoutField::OffsetY: return s.offsetOn;
    case LayoutField::CutFrame: return s.cutFrameOn;
    case LayoutField::FeedLength: return s.feedOn;
    case LayoutField::Overlap:
    case LayoutField::FirstPage:
    case LayoutField::LastPage: return s.tilingOn;
    case LayoutField::VerticalLines:
    case LayoutField::HorizontalRows:
    case LayoutField::VerticalMargin:
    case LayoutField::HorizontalMargin: return s.matrixOn;
  }
  return false;
}

bool OutputLayoutForm::TilingEnabled() const {
  return !settings_.matrixOn && !settings_.media.IsDataSpecified();
}

// Tiling must be switched off before matrix can be switched on, and TilingEnabled demands the
// reverse. Unlike tiling, matrix stays available when the media has specified data.
bool OutputLayoutForm::MatrixEnabled() const { return !settings_.tilingOn; }

bool OutputLayoutForm::CalculateEnabled() const {
  return settings_.matrixOn && !settings_.media.IsDataSpecified();
}

// Compares texts, not edits: typing something else and then the loaded text again counts as
// unchanged.
bool OutputLayoutForm::Unchanged(LayoutField field) const {
  return texts_[Index(field)] == loaded_[Index(field)].text;
}

// The value the field was loaded with while its text is the loaded one: the record may hold
// a value typed since (50 typed over 100, then 100 again), which the field no longer shows.
std::optional<double> OutputLayoutForm::Length(LayoutField field) const {
  if (Unchanged(field)) return loaded_[Index(field)].value;
  const std::optional<double> value = ReadDecimalField(Text(field));
  if (!value) return std::nullopt;
  return field == LayoutField::Overlap ? EnteredOverlap(*value, unit_)
                                       : EnteredLength(*value, unit_);
}

std::optional<std::int32_t> OutputLayoutForm::Whole(LayoutField field) const {
  // The cast loses nothing, since a double holds each 32-bit integer exactly.
  if (Unchanged(field)) return static_cast<std::int32_t>(loaded_[Index(field)].value);
  return field == LayoutField::Scaling ? ReadDigitsField(Text(field)) : ReadWholeField(Text(field));
}

// The one place where a typed text becomes a value of the record. On success the value is stored
// and nothing is returned; on failure the record keeps its previous value, so 401 typed for the
// scaling leaves scalePercent as it was. Values of unchanged fields go through the same limits, so
// a record loaded with a bad number is refused too.
std::optional<LayoutFieldError> OutputLayoutForm::CheckField(LayoutField field) {
  OutputSettings& s = settings_;
  const auto fail = [field](std::string message) {
    return std::optional<LayoutFieldError>(LayoutFieldError{field, std::move(message)});
  };
  // A length within [low, high] mm is stored in `target`; the message quotes the limits in
  // the display unit.
  const auto length = [&](double& target, double low, double high) {
    const std::optional<double> value = Length(field);
    // Written as a negated "inside the range" test so that a NaN, for which both comparisons are
    // false, is refused as well.
    if (!value || !(*value >= low - kLimitSlack && *value <= high + kLimitSlack)) {
      return fail(DecimalRangeMessage(LimitInUnit(low, unit_), LimitInUnit(high, unit_)));
    }
    target = *value;
    return std::optional<LayoutFieldError>();
  };
  const auto count = [&](std::int32_t& target) {
    const std::optional<std::int32_t> value = Whole(field);
    if (!value || *value < 1 || *value > kMaxGridCount) {
      return fail(IntegerRangeMessage(1, kMaxGridCount));
    }
    target = *value;
    return std::optional<LayoutFieldError>();
  };

  switch (field) {
    case LayoutField::Scaling: {
      const std::optional<std::int32_t> value = Whole(field);
      // Text that is no number and a number outside 1 to 400 get different messages: only the
      // second quotes the range.
      if (!value) return fail(std::string(kInvalidValue));
      if (*value < 1 || *value > 400) return fail(IntegerRangeMessage(1, 400));
      s.scalePercent = *value;
      return std::nullopt;
    }
    // The lower limit is worked out from the record as it stands at this moment, including
    // whatever earlier checks have just stored.
    case LayoutField::OffsetX: return length(s.offsetX, OffsetLowerLimitX(s), 10000.0);
    case LayoutField::OffsetY: return length(s.offsetY, OffsetLowerLimitY(s), 10000.0);
    case LayoutField::CutFrame: return length(s.cutFrameDistance, 0.0, 50.0);
    case LayoutField::FeedLength: return length(s.feedLength, 0.0, 16000.0);
    case LayoutField::Overlap: {
      const std::optional<double> value = Length(field);
      if (!value) return fail(std::string(kInvalidValue));
      if (!(*value >= -kLimitSlack && *value <= 100.0 + kLimitSlack)) {
        return fail(unit_ == kUnitInch
                        ? DecimalRangeMessage(LimitInUnit(0.0, unit_), LimitInUnit(100.0, unit_))
                        : IntegerRangeMessage(0, 100));
      }
      // The overlap must also be smaller than both sides of the media. On media 80 mm wide, an
      // overlap of 80 passes the 0 to 100 test above but is refused here.
      if (*value >= s.media.width || *value >= s.media.length) {
        return fail(std::string(kExceedsValidArea));
      }
      s.overlap = *value;
      return std::nullopt;
    }
    case LayoutField::FirstPage: {
      const std::optional<std::int32_t> value = Whole(field);
      if (!value || *value < 1) return fail(std::string(kInvalidValue));
      s.firstPage = *value;
      return std::nullopt;
    }
    case LayoutField::LastPage: {
      // Must come before Whole(): an unchanged blank field would give back its loaded number, such
      // as -1, and fail the comparison with the first page.
      if (IsBlankText(Text(field))) {
        s.lastPage = -1;  // up to the last page
        return std::nullopt;
      }
      const std::optional<std::int32_t> value = Whole(field);
      // Compares with the first page in the record, not with its text, so FirstPage has to be
      // checked before this field. With 5 stored as first page, 3 is refused and 5 is accepted as
      // a range of one page.
      if (!value || *value < s.firstPage) return fail(std::string(kInvalidValue));
      s.lastPage = *value;
      return std::nullopt;
    }
    case LayoutField::VerticalLines: return count(s.verticalLines);
    case LayoutField::HorizontalRows: return count(s.horizontalRows);
    case LayoutField::VerticalMargin: return length(s.verticalMargin, 0.0, 100.0);
    case LayoutField::HorizontalMargin: return length(s.horizontalMargin, 0.0, 100.0);
  }
  return std::nullopt;
}

// Stops at the first bad field in enumerator order. Fields before it are already stored by then,
// while those after it have not been looked at.
std::optional<LayoutFieldError> OutputLayoutForm::Validate(LayoutPage page) {
  for (std::size_t i = 0; i < kLayoutFieldCount; ++i) {
    const auto field = static_cast<LayoutField>(i);
    if (PageOf(field) != page) continue;
    if (std::optional<LayoutFieldError> error = CheckField(field)) return error;
  }
  return std::nullopt;
}

// The Page page is not checked, and so not stored, while the Option page has an error.
std::optional<LayoutFieldError> OutputLayoutForm::Validate() {
  if (std::optional<LayoutFieldError> error = Validate(LayoutPage::Option)) return error;
  return Validate(LayoutPage::Page);
}

// Goes on after a failure, unlike Validate, so that one bad field does not keep the other good
// ones of the page out of the record.
bool OutputLayoutForm::ValidateSilently(LayoutPage page) {
  bool valid = true;
  for (std::size_t i = 0; i < kLayoutFieldCount; ++i) {
    const auto field = static_cast<LayoutField>(i);
    if (PageOf(field) == page && CheckField(field)) valid = false;
  }
  return valid;
}

bool OutputLayoutForm::ValidateSilently() {
  // Both pages run before the results are combined; calling them inside the && would skip storing
  // the second page whenever the first has an error.
  const bool option = ValidateSilently(LayoutPage::Option);
  const bool page = ValidateSilently(LayoutPage::Page);
  return option && page;
}

// Checks all fields of the group even after a failure, so the good ones are stored. The lists give
// the order of the checks, and FirstPage must stay ahead of LastPage, which is compared with it.
bool OutputLayoutForm::ValidateGroup(Group group) {
  const auto check = [this](std::initializer_list<LayoutField> fields) {
    bool valid = true;
    for (const LayoutField field : fields) {
      if (CheckField(field)) valid = false;
    }
    return valid;
  };
  switch (group) {
    case Group::Scaling: return check({LayoutField::Scaling});
    case Group::Offset: return check({LayoutField::OffsetX, LayoutField::OffsetY});
    case Group::CutFrame: return check({LayoutField::CutFrame});
    case Group::Feed: return check({LayoutField::FeedLength});
    case Group::Tiling:
      return check({LayoutField::Overlap, LayoutField::FirstPage, LayoutField::LastPage});
    case Group::Matrix:
      return check({LayoutField::VerticalLines, LayoutField::HorizontalRows,
                    LayoutField::VerticalMargin, LayoutField::HorizontalMargin});
  }
  return false;
}

// Takes the same path as a typed scaling, so the chosen text is shown in the field and passes the
// same check. An index beyond the list changes nothing.
bool OutputLayoutForm::ScalingChosen(std::size_t index) {
  if (index >= kScalingChoices.size()) return false;
  return ScalingTyped(std::string(kScalingChoices[index]));
}

bool OutputLayoutForm::ScalingTyped(std::string text) {
  SetText(LayoutField::Scaling, std::move(text));
  return ValidateGroup(Group::Scaling);
}

bool OutputLayoutForm::RotationChosen(std::size_t index) {
  if (index >= kRotateAngles.size()) return false;
  settings_.rotation = kRotateAngles[index];
  return true;
}

// The switch flips whatever the check finds, and the result is dropped on purpose: the check runs
// here to store the offsets that are valid, not to veto the toggle.
bool OutputLayoutForm::OffsetToggled() {
  settings_.offsetOn = !settings_.offsetOn;
  Refresh(false);
  ValidateGroup(Group::Offset);
  return true;
}

// Both offsets are checked after either is typed, so false may come from the other field while the
// one just typed was stored.
bool OutputLayoutForm::OffsetTyped(LayoutField field, std::string text) {
  if (field != LayoutField::OffsetX && field != LayoutField::OffsetY) return false;
  SetText(field, std::move(text));
  return ValidateGroup(Group::Offset);
}

bool OutputLayoutForm::CutFrameToggled() {
  settings_.cutFrameOn = !settings_.cutFrameOn;
  Refresh(false);
  return true;
}

bool OutputLayoutForm::CutFrameTyped(std::string text) {
  SetText(LayoutField::CutFrame, std::move(text));
  return ValidateGroup(Group::CutFrame);
}

void OutputLayoutForm::FeedToggled() {
  settings_.feedOn = !settings_.feedOn;
  Refresh(false);
}

// Any nonzero number is stored as 1, so the record holds only 0 or 1.
void OutputLayoutForm::FeedFromEndChosen(std::int32_t fromEnd) {
  settings_.feedFromEnd = fromEnd != 0 ? 1 : 0;
}

bool OutputLayoutForm::TilingToggled() {
  if (!TilingEnabled()) return false;  // a disabled check box cannot change
  settings_.tilingOn = !settings_.tilingOn;
  Refresh(false);
  ValidateGroup(Group::Tiling);
  return true;
}

// Rechecks the page range along with the overlap. A bad page number makes this return false even
// when the overlap itself was accepted.
bool OutputLayoutForm::OverlapTyped(std::string text) {
  SetText(LayoutField::Overlap, std::move(text));
  return ValidateGroup(Group::Tiling);
}

bool OutputLayoutForm::MatrixToggled() {
  if (!MatrixEnabled()) return false;
  settings_.matrixOn = !settings_.matrixOn;
  Refresh(false);
  ValidateGroup(Group::Matrix);
  return true;
}

bool OutputLayoutForm::MatrixFieldTyped(LayoutField field, std::string text) {
  if (field != LayoutField::VerticalLines && field != LayoutField::HorizontalRows &&
      field != LayoutField::VerticalMargin && field != LayoutField::HorizontalMargin) {
    return false;
  }
  SetText(field, std::move(text));
  return ValidateGroup(Group::Matrix);
}

// Works out how many copies fit on the media and replaces both counts. Only the margins are
// checked first, since the count texts are about to be overwritten; offsets, scaling and media
// size are taken from the record. If the horizontal margin is refused, the counts stay as they
// were, but the vertical margin has already been stored.
std::optional<LayoutFieldError> OutputLayoutForm::Calculate() {
  if (auto error = CheckField(LayoutField::VerticalMargin)) return error;
  if (auto error = CheckField(LayoutField::HorizontalMargin)) return error;
  OutputSettings& s = settings_;
  // Rows are fitted across the width and lines along the length. A width of 12.341 mm is passed on
  // as 1235, so rounding never makes the drawing smaller than it is. copyExtra is passed
  // unconverted because it is already in 0.01 mm, and an offset that is switched off counts as 0.
  const LayoutSize size = ScaledDataSize(s);
  // Every length goes to FitCount in 0.01 mm, rounded up.
  s.horizontalRows =
      FitCount(CeilToInt32(size.width * 100), CeilToInt32(s.horizontalMargin * 100), s.copyExtra[0],
               CeilToInt32(s.media.width * 100), s.offsetOn ? CeilToInt32(s.offsetX * 100) : 0);
  s.verticalLines =
      FitCount(CeilToInt32(size.length * 100), CeilToInt32(s.verticalMargin * 100), s.copyExtra[1],
               CeilToInt32(s.media.length * 100), s.offsetOn ? CeilToInt32(s.offsetY * 100) : 0);
  // Reloading makes the new counts the loaded values of their fields, and shows the accepted
  // margins in the form LengthText gives them.
  LoadText(LayoutField::VerticalLines);
  LoadText(LayoutField::HorizontalRows);
  LoadText(LayoutField::VerticalMargin);
  LoadText(LayoutField::HorizontalMargin);
  return std::nullopt;
}

}  // namespace morvik
