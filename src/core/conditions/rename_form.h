// The logic of the Rename dialog: a new name for a factory media whose name is taken.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/operator_prompts.h"

namespace morvik {

class RenameForm {
 public:
  // The edit holds at most this many characters.
  static constexpr std::size_t kMaxNameLength = 255;

  // `folder` and `extension` (".qcn") make the path whose existence OK asks about.
  RenameForm(std::string name, std::filesystem::path folder, std::string extension);

  std::string nameText;
  // Set by default; the media list's Add clears it so that OK asks before a file is replaced.
  bool skipExistenceCheck = true;

  bool OkEnabled() const { return !nameText.empty(); }

  // OK: a name that is no usable media name is refused with "%s cannot be used as a Media
  // Name" (it would name a file outside the folder); then, unless the check is skipped, an
  // existing file of that name asks "%s already exists. \nOverwrite" (Yes closes, No stays).
  // True when the dialog may close with OK; Name() then holds the name.
  bool Accept(OperatorPrompts& prompts);

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::filesystem::path folder_;
  std::string extension_;
};

}  // namespace morvik
