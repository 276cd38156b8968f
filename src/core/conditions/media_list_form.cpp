// The media list's commands on the setting files.
#include "conditions/media_list_form.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "conditions/media_name.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNewMediaName = "New";

void Warn(OperatorPrompts& prompts, const std::string& text) {
  prompts.ShowMessage(text, MessageIcon::Exclamation, MessageButtons::Ok);
}

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec) && !fs::is_directory(path, ec);
}

}  // namespace

MediaListForm::MediaListForm(MediaListMode mode, std::vector<std::string> reservedNames,
                             ConditionFolders folders, std::string profileSection)
    : mode_(mode),
      reserved_(std::move(reservedNames)),
      folders_(std::move(folders)),
      section_(std::move(profileSection)) {}

std::string_view MediaListForm::Title() const {
  return mode_ == MediaListMode::Add ? "Add Media to List" : "Edit Media List";
}

const fs::path& MediaListForm::ListedFolder() const {
  return mode_ == MediaListMode::Add ? folders_.factory : folders_.settings;
}

void MediaListForm::LoadWidths(const ProfileStore& profile) {
  for (std::size_t i = 0; i < kMediaListColumns; ++i) {
    columnWidths[i] = profile.GetInt(section_, "Column" + std::to_string(i), kDefaultWidths[i]);
  }
}

bool MediaListForm::SaveWidths(ProfileStore& profile) const {
  bool ok = true;
  for (std::size_t i = 0; i < kMediaListColumns; ++i) {
    ok = profile.WriteInt(section_, "Column" + std::to_string(i), columnWidths[i]) && ok;
  }
  return ok;
}

fs::path MediaListForm::MediaPath(const fs::path& folder, const std::string& name) const {
  return ConditionFile(folders_, name).PathIn(folder);
}

bool MediaListForm::MediaFileExists(const fs::path& folder, const std::string& name) const {
  return IsFile(MediaPath(folder, name));
}

CutCondition MediaListForm::ReadMedia(const std::string& name, bool* readable) const {
  CutCondition condition;
  const bool read = ConditionFile(folders_, name).Load(condition, ListedFolder());
  if (readable != nullptr) *readable = read;
  return condition;
}

void MediaListForm::Fill() {
  rows_.clear();
  selection_.clear();
  const fs::path& folder = ListedFolder();
  longestName_ = ConditionFile::MaxNameLength(folder);
  for (std::string& name : ConditionFile(folders_, {}).List(folder, reserved_)) {
    MediaRow row;
    row.condition = ReadMedia(name, &row.readable);
    row.name = std::move(name);
    rows_.push_back(std::move(row));
  }
}

std::array<std::string, kMediaListColumns> MediaListForm::RowTexts(const MediaRow& row) {
  return {row.name, std::to_string(row.condition.conditionNumber),
          std::to_string(row.condition.speed), std::to_string(row.condition.force),
          std::to_string(row.condition.quality)};
}

void MediaListForm::SetSelection(std::vector<std::size_t> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::erase_if(rows, [this](std::size_t i) { return i >= rows_.size(); });
  selection_ = std::move(rows);
}

bool MediaListForm::EnsureSettingsFolder(OperatorPrompts& prompts) {
  const fs::path& folder = folders_.settings;
  std::error_code ec;
  if (!folder.empty()) {
    if (fs::is_directory(folder, ec)) return true;
    if (!fs::exists(folder, ec) && fs::create_directories(folder, ec)) return true;
  }
  Warn(prompts, "Cannot create a folder for the file settings");
  return false;
}

MediaWrite MediaListForm::CreateMedia(const std::string& name, const CutCondition& condition,
                                      OperatorPrompts& prompts) {
  if (!EnsureSettingsFolder(prompts)) return MediaWrite::FolderFailed;
  if (MediaFileExists(folders_.settings, name)) {
    Warn(prompts, "A setting with the same name already exists.");
    return MediaWrite::Retry;
  }
  ConditionFile file(folders_, name);
  if (!file.Save(condition)) {
    Warn(prompts, "Could not save " + name + ".");
    return MediaWrite::Retry;
  }
  return MediaWrite::Done;
}

MediaWrite MediaListForm::SaveModifiedMedia(const std::string& newName, const std::string& oldName,
                                            const CutCondition& condition,
                                            OperatorPrompts& prompts) {
  if (!EnsureSettingsFolder(prompts)) return MediaWrite::FolderFailed;
  ConditionFile file(folders_, oldName);
  if (!file.Save(condition)) {
    Warn(prompts, "Could not save " + newName + ".");
    return MediaWrite::Retry;
  }
  // A change of letter case only keeps the file: the name compares equal everywhere.
  if (SameMediaName(newName, oldName)) return MediaWrite::Done;
  if (MediaFileExists(folders_.settings, newName)) {
    Warn(prompts, "A setting with the same name already exists.");
    return MediaWrite::Retry;
  }
  // A failed move leaves the conditions saved under the old name; Modify keeps that name.
  const fs::path to = MediaPath(folders_.settings, newName);
  std::error_code ec;
  if (!to.empty()) fs::rename(MediaPath(folders_.settings, oldName), to, ec);
  if (to.empty() || ec) Warn(prompts, "Could not save " + newName + ".");
  return MediaWrite::Done;
}

bool MediaListForm::EditAndCreate(std::string name, const CutCondition& condition,
                                  OperatorPrompts& prompts, const Editor& edit) {
  ConditionSettingsForm form(std::move(name), condition, reserved_, longestName_);
  for (;;) {
    if (!edit(form)) return false;
    const MediaWrite result = CreateMedia(form.Name(), form.Condition(), prompts);
    if (result == MediaWrite::FolderFailed) return false;
    if (result == MediaWrite::Done) break;
    // Retry: the editor opens again on what was just entered.
    form = ConditionSettingsForm(form.Name(), form.Condition(), reserved_, longestName_);
  }
  rows_.push_back(MediaRow{form.Name(), form.Condition(), true});
  selection_ = {rows_.size() - 1};
  return true;
}

bool MediaListForm::New(OperatorPrompts& prompts, const Editor& edit) {
  return EditAndCreate(std::string(kNewMediaName), CutCondition{}, prompts, edit);
}

bool MediaListForm::Copy(OperatorPrompts& prompts, const Editor& edit) {
  if (!CopyEnabled()) return false;
  const std::string name = rows_[selection_.front()].name;
  return EditAndCreate(name, ReadMedia(name), prompts, edit);
}

bool MediaListForm::Modify(OperatorPrompts& prompts, const Editor& edit) {
  if (selection_.empty()) return false;
  const std::size_t index = selection_.front();
  const std::string oldName = rows_[index].name;
  ConditionSettingsForm form(oldName, ReadMedia(oldName), reserved_, longestName_);
  for (;;) {
    if (!edit(form)) return false;
    const MediaWrite result = SaveModifiedMedia(form.Name(), oldName, form.Condition(), prompts);
    if (result == MediaWrite::FolderFailed) return false;
    if (result == MediaWrite::Done) break;
    form = ConditionSettingsForm(form.Name(), form.Condition(), reserved_, longestName_);
  }
  MediaRow& row = rows_[index];
  row.condition = form.Condition();
  row.readable = true;
  // The row names the file that holds the media: the old one when the rename failed.
  if (SameMediaName(form.Name(), oldName) || MediaFileExists(folders_.settings, form.Name())) {
    row.name = form.Name();
  }
  selection_ = {index};
  return true;
}

void MediaListForm::Delete(OperatorPrompts& prompts) {
  std::vector<bool> remove(rows_.size(), false);
  for (std::size_t index : selection_) {
    const std::string& name = rows_[index].name;
    const fs::path path = MediaPath(folders_.settings, name);
    std::error_code ec;
    // A read-only file is one the operator protected: it stays, although the folder would
    // let it go.
    const fs::perms perms = fs::status(path, ec).permissions();
    const bool writable = !ec && (perms & fs::perms::owner_write) != fs::perms::none;
    if (!path.empty() && writable && IsFile(path) && fs::remove(path, ec) && !ec) {
      remove[index] = true;
    } else {
      Warn(prompts, "Could not delete " + name + ".");
    }
  }
  std::vector<MediaRow> kept;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!remove[i]) kept.push_back(std::move(rows_[i]));
  }
  rows_ = std::move(kept);
  selection_.clear();
}

bool MediaListForm::Add(OperatorPrompts& prompts, const Renamer& rename) {
  for (std::size_t index : selection_) {
    const std::string& name = rows_[index].name;
    const fs::path source = MediaPath(folders_.factory, name);
    if (!EnsureSettingsFolder(prompts)) return false;
    std::string destination = name;
    if (MediaFileExists(folders_.settings, destination)) {
      const MessageAnswer answer = prompts.ShowMessage(
          name +
              " already exists. To overwrite, click 'Yes'. To change the name, click 'No'. "
              "To quit the 'Add Media to List' operation, click 'Cancel'.",
          MessageIcon::Exclamation, MessageButtons::YesNoCancel);
      if (answer == MessageAnswer::Cancel) return false;
      if (answer == MessageAnswer::No) {
        RenameForm form(name, folders_.settings, std::string(kSettingFileExtension));
        form.skipExistenceCheck = false;
        if (!rename(form)) return false;
        destination = form.Name();
      }
    }
    const fs::path to = MediaPath(folders_.settings, destination);
    std::error_code ec;
    if (source.empty() || to.empty() ||
        !fs::copy_file(source, to, fs::copy_options::overwrite_existing, ec) || ec) {
      Warn(prompts, "Could not add " + name + " to the list");
      return false;
    }
  }
  return true;
}

}  // namespace morvik
