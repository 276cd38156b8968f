// The logic of the Edit Media List dialog and of its Add Media to List instance: the media of
// a folder with their conditions, and every command's checks, messages and file effects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/condition_file.h"
#include "conditions/condition_folders.h"
#include "conditions/condition_settings_form.h"
#include "conditions/cut_condition.h"
#include "conditions/rename_form.h"
#include "model/operator_prompts.h"
#include "prefs/profile_store.h"

namespace morvik {

enum class MediaListMode : std::uint8_t {
  Normal,  // the settings folder, with New, Copy, Modify, Delete and Load
  Add,     // the factory folder, with Add and Cancel
};

inline constexpr std::size_t kMediaListColumns = 5;

struct MediaRow {
  std::string name;
  // The media's conditions; the defaults of CutCondition when its file could not be read.
  CutCondition condition;
  bool readable = true;
  friend bool operator==(const MediaRow&, const MediaRow&) = default;
};

// Results of creating or saving a media: done, try again with the same values, or the
// settings folder cannot be had (the command ends).
enum class MediaWrite : std::int8_t { FolderFailed = -1, Retry = 0, Done = 1 };

class MediaListForm {
 public:
  // Runs the Condition Settings dialog on the form; true when it closed with OK.
  using Editor = std::function<bool(ConditionSettingsForm&)>;
  // Runs the Rename dialog on the form; true when it closed with OK.
  using Renamer = std::function<bool(RenameForm&)>;

  static constexpr std::array<std::string_view, kMediaListColumns> kHeaders = {
      "Media Name", "Cond. No", "Speed", "Force", "Quality"};
  static constexpr std::array<int, kMediaListColumns> kDefaultWidths = {150, 60, 50, 50, 50};

  // `profileSection`: where the placement and the column widths live ("CutSpecify\MediaList"
  // or "CutSpecify\MediaRead").
  MediaListForm(MediaListMode mode, std::vector<std::string> reservedNames,
                ConditionFolders folders, std::string profileSection);

  MediaListMode Mode() const { return mode_; }
  std::string_view Title() const;
  const std::string& ProfileSection() const { return section_; }
  const std::vector<std::string>& ReservedNames() const { return reserved_; }
  const ConditionFolders& Folders() const { return folders_; }
  // The folder listed: the factory folder in add mode, the settings folder otherwise.
  const std::filesystem::path& ListedFolder() const;

  // "Column0".."Column4" of the profile section; the defaults of kDefaultWidths.
  void LoadWidths(const ProfileStore& profile);
  bool SaveWidths(ProfileStore& profile) const;
  std::array<int, kMediaListColumns> columnWidths = kDefaultWidths;

  // Reads the listed folder anew: its media in the file system's order, each with its
  // conditions; the longest allowed name follows the folder. Clears the selection.
  void Fill();
  const std::vector<MediaRow>& Rows() const { return rows_; }
  // Name, condition number, speed, force, quality ("%d").
  static std::array<std::string, kMediaListColumns> RowTexts(const MediaRow& row);
  int LongestName() const { return longestName_; }

  // The selected rows, in list order.
  void SetSelection(std::vector<std::size_t> rows);
  const std::vector<std::size_t>& Selection() const { return selection_; }
  bool AddEnabled() const { return !selection_.empty(); }
  bool DeleteEnabled() const { return !selection_.empty(); }
  bool CopyEnabled() const { return selection_.size() == 1; }
  bool ModifyEnabled() const { return selection_.size() == 1; }

  // The commands. New, Copy and Modify open `edit` until the media is written or the operator
  // cancels, and return true when a row was added or changed; the new (or changed) row is
  // then the only selected one.
  bool New(OperatorPrompts& prompts, const Editor& edit);
  bool Copy(OperatorPrompts& prompts, const Editor& edit);
  bool Modify(OperatorPrompts& prompts, const Editor& edit);
  // Deletes every selected media's file without asking; a file that cannot be deleted keeps
  // its row, deselected, after "Could not delete %s.".
  void Delete(OperatorPrompts& prompts);
  // Add mode: copies the selected factory media into the settings folder, asking about each
  // one already there. True when every one was copied (the dialog then closes); false when
  // the operator or a failure stopped it (the dialog stays open).
  bool Add(OperatorPrompts& prompts, const Renamer& rename);

  // The steps beneath the commands.
  MediaWrite CreateMedia(const std::string& name, const CutCondition& condition,
                         OperatorPrompts& prompts);
  MediaWrite SaveModifiedMedia(const std::string& newName, const std::string& oldName,
                               const CutCondition& condition, OperatorPrompts& prompts);
  // The settings folder exists as a folder, or is created; else "Cannot create a folder for
  // the file settings".
  bool EnsureSettingsFolder(OperatorPrompts& prompts);

 private:
  bool EditAndCreate(std::string name, const CutCondition& condition, OperatorPrompts& prompts,
                     const Editor& edit);
  std::filesystem::path MediaPath(const std::filesystem::path& folder,
                                  const std::string& name) const;
  bool MediaFileExists(const std::filesystem::path& folder, const std::string& name) const;
  CutCondition ReadMedia(const std::string& name, bool* readable = nullptr) const;

  MediaListMode mode_;
  std::vector<std::string> reserved_;
  ConditionFolders folders_;
  std::string section_;
  std::vector<MediaRow> rows_;
  std::vector<std::size_t> selection_;
  int longestName_ = 256;
};

}  // namespace morvik
