// The logic of the Edit Media Size dialog: the sixteen user media sizes, their name list,
// size fields in mm or inch, and the checks before they go back to the Output dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/output_dialog_form.h"

namespace morvik {

// The sizes a user medium may have, in mm.
inline constexpr double kMinUserMediaSize = 50.0;
inline constexpr double kMaxUserMediaWidth = 16000.0;
inline constexpr double kMaxUserMediaLength = 15240.0;

// Whether a width or a length in mm lies within the sizes above: the check of the size fields,
// also for a size that comes from elsewhere (the command line's --media).
bool UserMediaWidthFits(double width);
bool UserMediaLengthFits(double length);

enum class UserPaperField : std::uint8_t { Name, Width, Length };

// The message to show with an exclamation icon, and the field to focus with its text
// selected. `entry` is the entry the list must show: the current one for a size, the
// offending one for a name.
struct UserPaperError {
  UserPaperField field = UserPaperField::Name;
  std::size_t entry = 0;
  std::string message;
  friend bool operator==(const UserPaperError&, const UserPaperError&) = default;
};

class UserPaperForm {
 public:
  // `outputMediaIndex` is the media entry selected in the Output dialog (0 to 16); its user
  // size is the one shown first, and entry 0 shows the first user size.
  UserPaperForm(const UserMediaSizes& sizes, std::size_t outputMediaIndex,
                std::int32_t displayUnit);

  // The sizes as edited so far; the caller takes them back after Accept succeeded.
  const UserMediaSizes& Sizes() const { return sizes_; }
  std::vector<std::string> Names() const;
  std::size_t Current() const { return current_; }
  std::string_view UnitLabel() const;

  // The name field. Typing marks the name edited; CommitName trims an edited name on both
  // sides and stores it as the current entry's name, and returns true when the list's text
  // of the current entry must be replaced by Names()[Current()]. The dialog commits before
  // the list drops down; SelectionChanged and Accept commit by themselves.
  const std::string& NameText() const { return nameText_; }
  void NameTyped(std::string text);
  bool CommitName();

  // The size fields, two decimals in the display unit.
  const std::string& WidthText() const { return widthText_; }
  const std::string& LengthText() const { return lengthText_; }
  void SetWidthText(std::string text) { widthText_ = std::move(text); }
  void SetLengthText(std::string text) { lengthText_ = std::move(text); }

  // The operator picked another entry: commits the name and validates the current entry's
  // sizes; on an error the list must return to Current(), else `index` becomes current and
  // its texts are loaded.
  std::optional<UserPaperError> SelectionChanged(std::size_t index);

  // OK: commits the name, validates the sizes, then checks the names in three passes (empty,
  // then reserved or with a comma, then used twice). A failing name makes its entry current.
  std::optional<UserPaperError> Accept();

 private:
  std::optional<UserPaperError> ValidateSizes();
  void LoadEntry(std::size_t index);

  UserMediaSizes sizes_;
  std::size_t current_ = 0;
  std::int32_t unit_;
  std::string nameText_;
  bool nameEdited_ = false;
  std::string widthText_;
  std::string lengthText_;
  std::string loadedWidth_;  // the texts LoadEntry put there
  std::string loadedLength_;
};

}  // namespace morvik
