// The Edit Media Size dialog as plain logic, for the Qt dialog to bind to.
#include "output/user_paper_form.h"

#include <string_view>
#include <utility>

#include "model/media_size.h"
#include "output/layout_units.h"

namespace morvik {

namespace {

// Typing the limit a message shows must pass, whatever the last bit of inches x 25.4.
constexpr double kLimitSlack = 1e-9;

// Blanks inside the text stay: " Roll 5 " becomes "Roll 5". A text of nothing but white space
// comes out empty, which Accept then reports as a missing name.
std::string Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

UserPaperForm::UserPaperForm(const UserMediaSizes& sizes, std::size_t outputMediaIndex,
                             std::int32_t displayUnit)
    : sizes_(sizes), unit_(displayUnit == kUnitInch ? kUnitInch : kUnitMm) {
  // The dialog's index counts user sizes from 1, so 3 opens entry 2 here; 0 and anything past the
  // last user size open entry 0.
  const std::size_t entry =
      outputMediaIndex >= 1 && outputMediaIndex <= kUserMediaEntries ? outputMediaIndex - 1 : 0;
  LoadEntry(entry);
}

std::vector<std::string> UserPaperForm::Names() const {
  std::vector<std::string> names;
  names.reserve(sizes_.size());
  for (const MediaSize& m : sizes_) names.push_back(m.name);
  return names;
}

std::string_view UserPaperForm::UnitLabel() const { return unit_ == kUnitInch ? "inch" : "mm"; }

// Replaces the texts of all three fields, so whatever was typed must be committed and validated
// first or it is lost. The index is not checked here; callers pass one within sizes_.
void UserPaperForm::LoadEntry(std::size_t index) {
  current_ = index;
  nameText_ = sizes_[index].name;
  nameEdited_ = false;
  widthText_ = loadedWidth_ = morvik::LengthText(sizes_[index].width, unit_);
  lengthText_ = loadedLength_ = morvik::LengthText(sizes_[index].length, unit_);
}

void UserPaperForm::NameTyped(std::string text) {
  nameText_ = std::move(text);
  nameEdited_ = true;
}

// Stores the name unchecked: an empty or duplicate name stays in sizes_ until Accept rejects it. A
// second call without typing in between returns false.
bool UserPaperForm::CommitName() {
  if (!nameEdited_) return false;
  nameEdited_ = false;
  nameText_ = Trimmed(nameText_);
  sizes_[current_].name = nameText_;
  return true;
}

// The slack widens both ends, so 49.9999999995 still passes as 50. NaN fails both comparisons and
// is refused.
bool UserMediaWidthFits(double width) {
  return width >= kMinUserMediaSize - kLimitSlack && width <= kMaxUserMediaWidth + kLimitSlack;
}

bool UserMediaLengthFits(double length) {
  return length >= kMinUserMediaSize - kLimitSlack && length <= kMaxUserMediaLength + kLimitSlack;
}

std::optional<UserPaperError> UserPaperForm::ValidateSizes() {
  MediaSize& entry = sizes_[current_];
  // A text left as it was shown keeps the exact size, so that two decimals or inches never
  // change a size the operator did not touch. An unreadable text counts as 0.
  const auto read = [this](const std::string& text, const std::string& loaded, double exact) {
    // The texts are compared, not the numbers: a width of 100.004 mm shows as 100.00 and, left
    // alone, stays 100.004.
    if (text == loaded) return exact;
    return EnteredLength(ReadDecimalField(text).value_or(0.0), unit_);
  };
  const double width = read(widthText_, loadedWidth_, entry.width);
  if (!UserMediaWidthFits(width)) {
    return UserPaperError{UserPaperField::Width, current_,
                          DecimalRangeMessage(LimitInUnit(kMinUserMediaSize, unit_),
                                              LimitInUnit(kMaxUserMediaWidth, unit_))};
  }
  const double length = read(lengthText_, loadedLength_, entry.length);
  if (!UserMediaLengthFits(length)) {
    return UserPaperError{UserPaperField::Length, current_,
                          DecimalRangeMessage(LimitInUnit(kMinUserMediaSize, unit_),
                                              LimitInUnit(kMaxUserMediaLength, unit_))};
  }
  // Stored only once both sizes have passed, so a bad length leaves the old width in place as
  // well.
  entry.width = width;
  entry.length = length;
  return std::nullopt;
}

// The name is kept even when a size is refused; the entry and its typed texts then stay as they
// are.
std::optional<UserPaperError> UserPaperForm::SelectionChanged(std::size_t index) {
  CommitName();
  if (std::optional<UserPaperError> error = ValidateSizes()) return error;
  // An index outside the list keeps the current entry and reports no error.
  if (index < sizes_.size()) LoadEntry(index);
  return std::nullopt;
}

std::optional<UserPaperError> UserPaperForm::Accept() {
  CommitName();
  if (std::optional<UserPaperError> error = ValidateSizes()) return error;

  // Reloading loses nothing, since the current entry's name and sizes were stored before the first
  // name check.
  const auto fail = [this](std::size_t entry, std::string message) {
    LoadEntry(entry);
    return std::optional<UserPaperError>(
        UserPaperError{UserPaperField::Name, entry, std::move(message)});
  };
  // Each pass covers the whole list before the next begins, so an empty name in entry 5 is
  // reported ahead of a comma in entry 0.
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    if (sizes_[i].name.empty()) return fail(i, "A Media Name has not been specified.");
  }
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    const std::string& name = sizes_[i].name;
    if (name == kDataSpecifiedSizeName) {
      return fail(i, "Media Name " + name + " has been reserved, and cannot be used.");
    }
    // The profile keeps a size as "name,width,length".
    if (name.find(',') != std::string::npos) {
      return fail(i, "\",\" cannot be used as a Media Name.");
    }
  }
  // The earlier of two equal names is reported: if entries 2 and 7 match, entry 2 becomes current.
  // Case counts, so "Roll" and "roll" may stand together.
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    for (std::size_t j = i + 1; j < sizes_.size(); ++j) {
      if (sizes_[i].name == sizes_[j].name) return fail(i, sizes_[i].name + " already exists.");
    }
  }
  return std::nullopt;
}

}  // namespace morvik
