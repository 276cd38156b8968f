// The "Cutting" page's fields and checks.
#include "output/cutting_options_form.h"

#include <utility>

#include "output/layout_units.h"

namespace morvik {

namespace {

constexpr const char* kInvalidValueText = "That value is invalid.";

}  // namespace

// Keeps a reference to the settings, which must outlive the form, since Validate writes into them.
CuttingOptionsForm::CuttingOptionsForm(OutputSettings& settings, std::int32_t displayUnit,
                                       std::int32_t groupCount, std::int32_t passCount)
    : settings_(settings),
      unit_(displayUnit),
      groupCount_(groupCount),
      passCount_(passCount),
      overcut_(LengthText(settings.overcutLength, displayUnit)),
      border_(LengthText(settings.weedBorderDistance, displayUnit)),
      spacing_(LengthText(settings.weedLineSpacing, displayUnit)),
      clearance_(LengthText(settings.weedClearance, displayUnit)) {}

// The one place that ties a field to its text. ResumeCopy leaves the switch and gets the return at
// the end.
std::string& CuttingOptionsForm::TextOf(CuttingField field) {
  switch (field) {
    case CuttingField::OvercutLength: return overcut_;
    case CuttingField::WeedBorderDistance: return border_;
    case CuttingField::WeedLineSpacing: return spacing_;
    case CuttingField::WeedClearance: return clearance_;
    case CuttingField::ResumeGroup: return group_;
    case CuttingField::ResumePass: return pass_;
    case CuttingField::ResumeMatrixCopy: return matrixCopy_;
    case CuttingField::ResumePage: return page_;
    case CuttingField::ResumeCopy: break;
  }
  return copy_;
}

// The cast lets reading share TextOf's mapping; TextOf changes nothing itself, and the text goes
// out as const.
const std::string& CuttingOptionsForm::Text(CuttingField field) const {
  return const_cast<CuttingOptionsForm*>(this)->TextOf(field);
}

void CuttingOptionsForm::SetText(CuttingField field, std::string text) {
  TextOf(field) = std::move(text);
}

namespace {

// Takes the settings as an argument because Read may work on a layout other than the form's own.
// Spacing and clearance hang on the same option, and the resume fields are always on.
bool OptionOn(const OutputSettings& settings, CuttingField field) {
  switch (field) {
    case CuttingField::OvercutLength: return settings.overcutOn;
    case CuttingField::WeedBorderDistance: return settings.weedBorderOn;
    case CuttingField::WeedLineSpacing:
    case CuttingField::WeedClearance: return settings.weedLinesOn;
    default: return true;
  }
}

}  // namespace

bool CuttingOptionsForm::FieldEnabled(CuttingField field) const {
  return OptionOn(settings_, field);
}

void CuttingOptionsForm::OfferResumeGroup(std::int32_t group) {
  // Group 1 is where a job starts anyway, so it is offered as an empty field; 3 is offered as "3".
  group_ = group > 1 ? std::to_string(group) : std::string();
}

std::optional<CuttingFieldError> CuttingOptionsForm::Validate() {
  ResumePoint resume;
  std::optional<CuttingFieldError> error = Read(settings_, resume);
  // The point is read into a local first, so a failed check leaves the last accepted one in place.
  if (!error) resume_ = resume;
  return error;
}

std::optional<ResumePoint> CuttingOptionsForm::TypedJob(OutputSettings& layout) const {
  ResumePoint resume;
  // Read returns an error or nothing, so a value here means that a field was refused.
  if (Read(layout, resume)) return std::nullopt;
  return resume;
}

std::optional<CuttingFieldError> CuttingOptionsForm::Read(OutputSettings& into,
                                                          ResumePoint& resume) const {
  struct Length {
    CuttingField field;
    double low;
    double high;
    double* value;
  };
  // The order of this table is the order of checking, and so decides which of several bad fields
  // is reported. The limits are in mm.
  const Length lengths[] = {
      {CuttingField::OvercutLength, kMinOvercut, kMaxOvercut, &into.overcutLength},
      {CuttingField::WeedBorderDistance, kMinWeedBorder, kMaxWeedBorder, &into.weedBorderDistance},
      {CuttingField::WeedLineSpacing, kMinWeedSpacing, kMaxWeedSpacing, &into.weedLineSpacing},
      {CuttingField::WeedClearance, kMinWeedClearance, kMaxWeedClearance, &into.weedClearance},
  };
  for (const Length& l : lengths) {
    // The text of an option that is off may hold anything; it is not read and its setting stays.
    if (!OptionOn(into, l.field)) continue;
    const std::optional<double> read = ReadDecimalField(Text(l.field));
    // Converted to mm before comparing, as the limits are in mm. The -1 only fills in for text
    // that could not be read, which `!read` refuses.
    const double mm = read ? EnteredLength(*read, unit_) : -1.0;
    if (!read || mm < l.low || mm > l.high) {
      return CuttingFieldError{
          l.field, DecimalRangeMessage(LimitInUnit(l.low, unit_), LimitInUnit(l.high, unit_))};
    }
    *l.value = mm;
  }

  // Starts from the defaults, which the fields left empty then keep.
  resume = ResumePoint{};
  struct Number {
    CuttingField field;
    std::int32_t* value;
  };
  const Number numbers[] = {
      {CuttingField::ResumeGroup, &resume.group},
      {CuttingField::ResumePass, &resume.pass},
      {CuttingField::ResumeMatrixCopy, &resume.matrixCopy},
      {CuttingField::ResumePage, &resume.page},
      {CuttingField::ResumeCopy, &resume.repeatCopy},
  };
  for (const Number& n : numbers) {
    // A text of nothing but spaces counts as empty.
    if (Text(n.field).find_first_not_of(' ') == std::string::npos) continue;
    const std::optional<std::int32_t> read = ReadWholeField(Text(n.field));
    if (!read) return CuttingFieldError{n.field, kInvalidValueText};
    *n.value = *read;
  }
  // Runs after the lengths are stored, so `into` already holds the typed values when the point is
  // checked against it.
  if (!resume.AtStart()) {
    if (const std::optional<ResumeProblem> problem =
            ResumePointProblem(resume, into, groupCount_, passCount_)) {
      CuttingField field = CuttingField::ResumeGroup;
      // Turns the job's name for the part at fault into the form's field, so that the message
      // belongs to the text that was typed.
      switch (problem->field) {
        case ResumeField::Group: field = CuttingField::ResumeGroup; break;
        case ResumeField::Pass: field = CuttingField::ResumePass; break;
        case ResumeField::MatrixCopy: field = CuttingField::ResumeMatrixCopy; break;
        case ResumeField::Page: field = CuttingField::ResumePage; break;
        case ResumeField::RepeatCopy: field = CuttingField::ResumeCopy; break;
      }
      return CuttingFieldError{field, problem->message};
    }
  }
  return std::nullopt;
}

}  // namespace morvik
