// Reading, writing and listing the setting file of one media ("<name>.qcn", profile format).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "conditions/condition_folders.h"
#include "conditions/cut_condition.h"

namespace morvik {

// The version text written as "Product" in section "Generic" (written, never read).
inline constexpr std::string_view kSettingFileProduct = "Morvik Version 2.12";

// Paths are the folder followed by Name(). A name that fails IsSafeMediaName, or an empty
// folder, gives no path: Load and Save then answer false without touching the file system,
// so no media name can reach outside its folder.
//
// Lengths here are counted in bytes of the path's text, which is what the file system limits.
class ConditionFile {
 public:
  // Full paths of this many bytes or more are never listed; MaxNameLength keeps new names
  // below it.
  static constexpr int kMaxPathLength = 260;
  // File titles of this many bytes or more are never listed.
  static constexpr int kMaxTitleLength = 256;

  // The folders of DefaultConditionFolders(), computed now and kept.
  ConditionFile();
  explicit ConditionFile(std::string_view mediaName);
  // Given folders, for tests and for callers that already know them.
  ConditionFile(ConditionFolders folders, std::string_view mediaName);

  // The name becomes mediaName + ".qcn"; an empty mediaName leaves it empty.
  void SetName(std::string_view mediaName);
  const std::string& Name() const { return name_; }

  const std::filesystem::path& SettingsFolder() const { return folders_.settings; }
  const std::filesystem::path& FactoryFolder() const { return folders_.factory; }
  // The factory or the settings folder followed by "Default.qcn".
  std::filesystem::path DefaultFilePath(bool factory) const;

  // folder + Name(), or an empty path when the name or the folder is not usable.
  std::filesystem::path PathIn(const std::filesystem::path& folder) const;

  // Fills `out` from the file in the settings folder (or in `folder`): "ConditionNumber"
  // (1 when missing), "Speed", "Force", "Quality" (0) of section "Settings". False, with
  // `out` unchanged, when the file cannot be opened or is not a regular file.
  bool Load(CutCondition& out) const { return Load(out, folders_.settings); }
  bool Load(CutCondition& out, const std::filesystem::path& folder) const;

  // Writes the product text and the four values ("%u") into the file in the settings folder
  // (or in `folder`), which must exist: a save never creates it. False at the first write
  // that fails; every write replaces the file whole, so the file then holds the values of
  // the writes before it.
  bool Save(const CutCondition& condition) { return Save(condition, folders_.settings); }
  bool Save(const CutCondition& condition, const std::filesystem::path& folder);

  // The titles of the regular "*.qcn" files in the settings folder (or in `folder`), in the
  // order the file system gives them. Left out: a full path of kMaxPathLength bytes or more,
  // a title of kMaxTitleLength bytes or more, a title that is not a safe media name, and a
  // title equal (case- and width-insensitively) to a name of `exclude`. A missing or
  // unreadable folder gives an empty list.
  std::vector<std::string> List(const std::vector<std::string>& exclude = {}) const {
    return List(folders_.settings, exclude);
  }
  std::vector<std::string> List(const std::filesystem::path& folder,
                                const std::vector<std::string>& exclude = {}) const;

  // The longest media name whose file in `folder` is still listed and can be created:
  // 259 minus the length of folder + ".qcn", at most 251 (a file name holds 255 bytes); -1
  // when that is below 1.
  static int MaxNameLength(const std::filesystem::path& folder);

 private:
  ConditionFolders folders_;
  std::string name_;
};

}  // namespace morvik
