// A CutSpecification resolved into conditions per layer or colour, one pass at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conditions/condition_assignment.h"
#include "conditions/cut_condition.h"

namespace morvik {

// Built by one sort or one output job and dropped afterwards: every Prepare and BuildForPass
// reads the setting files anew, so edits to the media take effect at the next use.
class ConditionTable {
 public:
  // Colour numbers 0..255 give this many entries when conditions are chosen per colour.
  static constexpr std::size_t kColourEntries = 256;

  // Media are read from the settings folder of DefaultConditionFolders().
  ConditionTable();
  explicit ConditionTable(std::filesystem::path settingsFolder);

  // Keeps a reference to `cutSpecification`, which must outlive the table's use (a sort or
  // an output job reads its document's own; a copy of a drawing's many layer rows would
  // double what the job holds). Reads the default conditions from its
  // defaultSettingName (the defaults of CutCondition when that is " ", empty, reserved or
  // cannot be read) and counts the passes. Drops any array built before and forgets the
  // missing media. Returns true.
  bool Prepare(const CutSpecification& cutSpecification);
  bool Prepare(CutSpecification&&) = delete;

  // Fills the array for pass `pass` (from 0): one entry per layer row (layer method) or per
  // colour number; kNoCondition where no checked row has a media in that slot, the default
  // conditions for a reserved name or a media that cannot be read, else the media's
  // conditions. Rows whose key lies outside the array are left out. Returns true.
  //
  // A media is found the way its name compares: the file of exactly that name, else a file
  // whose title is the same name in another letter case or width. Each distinct name is read
  // once per call, however many rows name it.
  bool BuildForPass(int pass);

  // The media named by the default setting name or by the slots of the passes built since
  // Prepare whose setting file could not be read, as first written, each once: their rows
  // were given the default conditions.
  const std::vector<std::string>& MissingMedia() const { return missingMedia_; }

  // The conditions for `key`: the default conditions before the first BuildForPass, else the
  // entry, or a condition numbered kNoCondition for a key outside the array.
  const CutCondition& Lookup(std::int32_t key) const;

  // 1 + the last slot position holding a media, over the checked rows; 0 when none has one.
  int PassCount() const { return passCount_; }
  const CutCondition& DefaultCondition() const { return defaultCondition_; }
  const CutSpecification& PreparedCutSpecification() const { return *cutSpecification_; }

 private:
  std::filesystem::path settingsFolder_;
  const CutSpecification* cutSpecification_;  // an empty one until Prepare
  CutCondition defaultCondition_;
  std::vector<CutCondition> entries_;
  int passCount_ = 0;
  std::vector<std::string> missingMedia_;

  // Reads the media `name` as BuildForPass finds it; `titles` holds the folder's listing
  // once it was needed, for the rest of one call.
  bool LoadMedia(const std::string& name, CutCondition& out,
                 std::optional<std::vector<std::string>>& titles);
  void NoteMissing(const std::string& name);
};

}  // namespace morvik
