// Condition Settings: list entries, field checks and their messages.
#include "conditions/condition_settings_form.h"

#include <charconv>
#include <utility>

#include "conditions/media_name.h"

namespace morvik {
namespace {

// Holds one media's name and conditions while they are edited as text and list choices. The
// constructor turns the stored values into texts and preselected entries, and Accept reads them
// back through ReadRange and ReadWholeNumber into a copy. The stored name and conditions are
// replaced together only after every check has passed, so a refused Accept leaves Name() and
// Condition() as they were and reports the field at fault.
std::vector<std::string> Numbers(int first, int last) {
  std::vector<std::string> items;
  for (int i = first; i <= last; ++i) items.push_back(std::to_string(i));
  return items;
}

std::optional<ConditionSettingsError> ReadRange(const std::string& text, std::int32_t maximum,
                                                ConditionField field, std::int32_t& out) {
  const std::optional<std::int32_t> value = ReadWholeNumber(text);
  if (!value) return ConditionSettingsError{field, "Please enter an integer."};
  // A negative number parses, so "-5" gets the range message, while "5.5" has already been refused
  // as no integer.
  if (*value < 0 || *value > maximum) {
    return ConditionSettingsError{
        field, "Please enter an integer between 0 and " + std::to_string(maximum) + "."};
  }
  out = *value;
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ReadWholeNumber(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(" \t") + 1;
  // from_chars takes a leading '-' but not a '+', so the plus is stepped over. A lone "+" then
  // leaves an empty range, which fails to parse.
  if (text[begin] == '+') ++begin;
  std::int32_t value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Parsing must end exactly at the last non-blank: "12a" stops at 'a' and is refused. A number
  // beyond 32 bits sets ec.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

// nameText copies the name before name_ moves from it. Members are initialised in declaration
// order, so nameText must stay declared ahead of name_.
ConditionSettingsForm::ConditionSettingsForm(std::string name, const CutCondition& condition,
                                             std::vector<std::string> reservedNames,
                                             int longestName)
    : nameText(name),
      speedText(std::to_string(condition.speed)),
      forceText(std::to_string(condition.force)),
      name_(std::move(name)),
      condition_(condition),
      reserved_(std::move(reservedNames)),
      longestName_(longestName) {
  conditionNumberChoice = ConditionNumberIndex();
  qualityChoice = QualityIndex();
}

std::vector<std::string> ConditionSettingsForm::ConditionNumberItems() {
  return Numbers(kMinConditionNumber, kMaxConditionNumber);
}

std::vector<std::string> ConditionSettingsForm::QualityItems() { return Numbers(0, kMaxQuality); }

std::optional<int> ConditionSettingsForm::ConditionNumberIndex() const {
  const std::int32_t n = condition_.conditionNumber;
  if (n < kMinConditionNumber || n > kMaxConditionNumber) return std::nullopt;
  // List entries count from 0, so condition number 3 is entry 2.
  return n - kMinConditionNumber;
}

std::optional<int> ConditionSettingsForm::QualityIndex() const {
  const std::int32_t q = condition_.quality;
  if (q < 0 || q > kMaxQuality) return std::nullopt;
  return q;
}

std::optional<ConditionSettingsError> ConditionSettingsForm::Accept() {
  CutCondition edited = condition_;
  if (auto error = ReadRange(speedText, kMaxSpeed, ConditionField::Speed, edited.speed))
    return error;
  if (auto error = ReadRange(forceText, kMaxForce, ConditionField::Force, edited.force))
    return error;
  if (nameText.empty())
    return ConditionSettingsError{ConditionField::Name, "That value is invalid."};
  // Compared as signed numbers: with a limit of -1 every non-empty name is too long, where an
  // unsigned comparison would turn -1 into a huge limit.
  if (static_cast<std::int64_t>(nameText.size()) > longestName_) {
    return ConditionSettingsError{
        ConditionField::Name,
        "Please limit the name to " + std::to_string(longestName_) + " characters"};
  }
  // A name that is no plain file name would put the setting file outside its folder (or hide
  // it); it is refused as a reserved name is.
  if (MatchesAnyMediaName(nameText, reserved_) || !IsUsableMediaName(nameText)) {
    return ConditionSettingsError{ConditionField::Name,
                                  nameText + " cannot be used as a Media Name"};
  }
  // An absent or out-of-list choice leaves the number copied from condition_. Entry 0 gives 1 and
  // entry 7 gives 8.
  if (conditionNumberChoice && *conditionNumberChoice >= 0 &&
      *conditionNumberChoice <= kMaxConditionNumber - kMinConditionNumber) {
    edited.conditionNumber = *conditionNumberChoice + kMinConditionNumber;
  }
  if (qualityChoice && *qualityChoice >= 0 && *qualityChoice <= kMaxQuality) {
    edited.quality = *qualityChoice;
  }
  name_ = nameText;
  condition_ = edited;
  return std::nullopt;
}

}  // namespace morvik
