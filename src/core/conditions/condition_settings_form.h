// The logic of the Condition Settings dialog: one media's name and conditions, edited for the
// media list's New, Copy and Modify.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conditions/cut_condition.h"

namespace morvik {

// The fields the dialog focuses after a refused OK.
enum class ConditionField : std::uint8_t { Name, Speed, Force };

struct ConditionSettingsError {
  ConditionField field = ConditionField::Name;
  std::string message;
  friend bool operator==(const ConditionSettingsError&, const ConditionSettingsError&) = default;
};

class ConditionSettingsForm {
 public:
  static constexpr std::int32_t kMinConditionNumber = 1;
  static constexpr std::int32_t kMaxConditionNumber = 8;
  static constexpr std::int32_t kMaxQuality = 10;
  static constexpr std::int32_t kMaxSpeed = 100;
  static constexpr std::int32_t kMaxForce = 100;

  // `longestName`: the longest name the media's folder allows (ConditionFile::MaxNameLength);
  // -1 allows none.
  ConditionSettingsForm(std::string name, const CutCondition& condition,
                        std::vector<std::string> reservedNames, int longestName = 256);

  // The two lists: "1".."8" and "0".."10".
  static std::vector<std::string> ConditionNumberItems();
  static std::vector<std::string> QualityItems();
  // The entries selected at opening: nothing for a value outside the list.
  std::optional<int> ConditionNumberIndex() const;
  std::optional<int> QualityIndex() const;

  // The fields' texts as the dialog shows them and the operator edits them.
  std::string nameText;
  std::string speedText;
  std::string forceText;
  // The list entries the operator chose; nothing selected keeps the value the media had
  // (a file may hold a number outside the lists, and OK must not lose it).
  std::optional<int> conditionNumberChoice;
  std::optional<int> qualityChoice;

  // OK: speed, then force, as whole numbers in 0..100; then the name: not empty, no longer
  // than the longest allowed, not reserved, a plain file name. On success Name() and
  // Condition() hold the result.
  std::optional<ConditionSettingsError> Accept();

  const std::string& Name() const { return name_; }
  const CutCondition& Condition() const { return condition_; }
  const std::vector<std::string>& ReservedNames() const { return reserved_; }
  int LongestName() const { return longestName_; }

 private:
  std::string name_;
  CutCondition condition_;
  std::vector<std::string> reserved_;
  int longestName_;
};

// A field read as the dialogs' data exchange reads whole numbers: blanks around it, an
// optional sign, digits. Nothing when it is not such a number or does not fit 32 bits.
std::optional<std::int32_t> ReadWholeNumber(const std::string& text);

}  // namespace morvik
