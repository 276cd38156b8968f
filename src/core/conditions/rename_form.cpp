// Rename: the checks of OK.
#include "conditions/rename_form.h"

#include <system_error>
#include <utility>

#include "conditions/condition_folders.h"
#include "conditions/media_name.h"

namespace morvik {

RenameForm::RenameForm(std::string name, std::filesystem::path folder, std::string extension)
    : nameText(name),
      name_(std::move(name)),
      folder_(std::move(folder)),
      extension_(std::move(extension)) {}

bool RenameForm::Accept(OperatorPrompts& prompts) {
  if (nameText.empty()) return false;
  if (nameText.size() > kMaxNameLength) {
    prompts.ShowMessage(
        "Please enter no more than " + std::to_string(kMaxNameLength) + " characters.",
        MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
  }
  if (!IsUsableMediaName(nameText)) {
    prompts.ShowMessage(nameText + " cannot be used as a Media Name", MessageIcon::Exclamation,
                        MessageButtons::Ok);
    return false;
  }
  if (!skipExistenceCheck) {
    const std::filesystem::path path(FolderText(folder_) + nameText + extension_);
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec)) {
      const MessageAnswer answer = prompts.ShowMessage(
          nameText + " already exists. \nOverwrite", MessageIcon::Question, MessageButtons::YesNo);
      if (answer != MessageAnswer::Yes) return false;
    }
  }
  name_ = nameText;
  return true;
}

}  // namespace morvik
