// The logic of the Output dialog's "Cutting" page: overcut, weed border, weed lines and where
// a stopped job starts again, as field texts, with their checks and messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "output/output_job.h"
#include "output/output_settings.h"

namespace morvik {

// Ranges of the lengths (mm).
inline constexpr double kMinOvercut = 0.0;
inline constexpr double kMaxOvercut = 2.0;
inline constexpr double kMinWeedBorder = 1.0;
inline constexpr double kMaxWeedBorder = 100.0;
inline constexpr double kMinWeedSpacing = 5.0;
inline constexpr double kMaxWeedSpacing = 1000.0;
inline constexpr double kMinWeedClearance = 0.5;
inline constexpr double kMaxWeedClearance = 50.0;

enum class CuttingField {
  OvercutLength,
  WeedBorderDistance,
  WeedLineSpacing,
  WeedClearance,
  ResumeGroup,
  ResumePass,
  ResumeMatrixCopy,
  ResumePage,
  ResumeCopy,
};

struct CuttingFieldError {
  CuttingField field;
  std::string message;
};

// Works on the dialog's copy of the settings; the texts start from it (lengths in
// `displayUnit`, resume fields empty: the job's start).
class CuttingOptionsForm {
 public:
  CuttingOptionsForm(OutputSettings& settings, std::int32_t displayUnit, std::int32_t groupCount,
                     std::int32_t passCount);

  const std::string& Text(CuttingField field) const;
  void SetText(CuttingField field, std::string text);
  // Whether the field's option is on: its field is read and checked only then.
  bool FieldEnabled(CuttingField field) const;

  // Reads the fields of the options that are on into the settings (the others keep their
  // values), then the resume fields; the first field that cannot be taken, with the message
  // to show. An empty resume field stands for the first group, pass, copy or page.
  std::optional<CuttingFieldError> Validate();
  // The point Validate read last.
  const ResumePoint& Resume() const { return resume_; }
  // The job the fields describe as they stand, for the estimate while they are typed:
  // `layout` (the dialog's settings with its copies) takes the lengths of the options that
  // are on, and the resume point comes back, checked against `layout`. Nothing when a field
  // cannot be taken; the form's own settings and point stay as they are.
  std::optional<ResumePoint> TypedJob(OutputSettings& layout) const;
  // Offers `group` (from 1) as the group to start at, as the cut simulation does.
  void OfferResumeGroup(std::int32_t group);

 private:
  std::string& TextOf(CuttingField field);
  // Validate's reading: the lengths into `into`, the point into `resume`, the range of the
  // point from `into`.
  std::optional<CuttingFieldError> Read(OutputSettings& into, ResumePoint& resume) const;

  OutputSettings& settings_;
  std::int32_t unit_;
  std::int32_t groupCount_;
  std::int32_t passCount_;
  std::string overcut_;
  std::string border_;
  std::string spacing_;
  std::string clearance_;
  std::string group_;
  std::string pass_;
  std::string matrixCopy_;
  std::string page_;
  std::string copy_;
  ResumePoint resume_;
};

}  // namespace morvik
