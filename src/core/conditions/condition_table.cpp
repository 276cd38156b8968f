// Resolving a CutSpecification's rows into conditions by reading the media's setting files.
#include "conditions/condition_table.h"

#include <algorithm>  // std::max
#include <unordered_map>
#include <utility>

#include "conditions/condition_file.h"
#include "conditions/media_name.h"

namespace morvik {
namespace {

// Resolves the rows of a cut specification into an array of conditions indexed by layer or colour
// key. Prepare comes first: it keeps a pointer to the specification, loads the default conditions
// and counts the passes. BuildForPass then fills the array for one pass through LoadMedia, and
// Lookup reads from it. A media that cannot be loaded is noted as missing and its rows take the
// default conditions.
bool HoldsMedia(const std::string& slot) { return !slot.empty() && slot != kNoMedia; }

const CutSpecification& EmptyCutSpecification() {
  static const CutSpecification empty;
  return empty;
}

// A static object, because Lookup hands out a reference to it.
const CutCondition& NoCondition() {
  static const CutCondition none{CutCondition::kNoCondition, 0, 0, 0};
  return none;
}

}  // namespace

ConditionTable::ConditionTable() : ConditionTable(DefaultConditionFolders().settings) {}

ConditionTable::ConditionTable(std::filesystem::path settingsFolder)
    : settingsFolder_(std::move(settingsFolder)), cutSpecification_(&EmptyCutSpecification()) {}

bool ConditionTable::Prepare(const CutSpecification& cutSpecification) {
  cutSpecification_ = &cutSpecification;
  entries_.clear();
  missingMedia_.clear();

  // Reset first, so that a failed or skipped load does not leave the defaults of the previous
  // specification in force.
  defaultCondition_ = CutCondition{};
  const std::string& defaultName = cutSpecification_->defaultSettingName;
  // A reserved name means the defaults themselves, whatever file might carry its name.
  if (HoldsMedia(defaultName) && !IsReservedMediaName(defaultName)) {
    std::optional<std::vector<std::string>> titles;
    CutCondition loaded;
    if (LoadMedia(defaultName, loaded, titles)) {
      defaultCondition_ = loaded;
    } else {
      NoteMissing(defaultName);
    }
  }

  passCount_ = 0;
  for (const CutSpecRow& row : cutSpecification_->MethodRows()) {
    if (row.checked == 0) continue;
    // Scans from the last slot back, so the first media met sets the row's count: media in slots 0
    // and 2 only give 3 passes, the empty one between them included.
    for (std::size_t slot = row.mediaSlots.size(); slot > 0; --slot) {
      if (HoldsMedia(row.mediaSlots[slot - 1])) {
        passCount_ = std::max(passCount_, static_cast<int>(slot));
        break;
      }
    }
  }
  return true;
}

bool ConditionTable::BuildForPass(int pass) {
  const bool byLayer = cutSpecification_->cutMethod == kCutMethodLayer;
  const std::vector<CutSpecRow>& rows = cutSpecification_->MethodRows();
  entries_.assign(byLayer ? rows.size() : kColourEntries, NoCondition());
  // A negative pass leaves every entry at kNoCondition.
  if (pass < 0) return true;

  const auto slot = static_cast<std::size_t>(pass);
  // Drawings of many layers name the same few media: each is resolved once here.
  std::unordered_map<std::string, std::optional<CutCondition>> resolved;
  std::optional<std::vector<std::string>> titles;
  for (const CutSpecRow& row : rows) {
    if (row.checked == 0 || row.mediaSlots.size() <= slot) continue;
    const std::string& media = row.mediaSlots[slot];
    if (!HoldsMedia(media)) continue;
    // A key from a damaged file may point anywhere; only keys inside the array are filled.
    if (row.key < 0 || static_cast<std::size_t>(row.key) >= entries_.size()) continue;
    // A new name starts with an empty result, and stays so when it is reserved or fails to load.
    // Later rows with that name then take the defaults without another read.
    auto [known, added] = resolved.try_emplace(media);
    if (added && !IsReservedMediaName(media)) {
      CutCondition loaded;
      if (LoadMedia(media, loaded, titles)) {
        known->second = loaded;
      } else {
        NoteMissing(media);
      }
    }
    // When two checked rows share a key, the later one wins.
    entries_[static_cast<std::size_t>(row.key)] = known->second.value_or(defaultCondition_);
  }
  return true;
}

bool ConditionTable::LoadMedia(const std::string& name, CutCondition& out,
                               std::optional<std::vector<std::string>>& titles) {
  const ConditionFolders folders{settingsFolder_, {}};
  if (ConditionFile(folders, name).Load(out)) return true;
  // The folder is listed only after an exact name has failed, and the listing is reused for the
  // other names of the same call.
  if (!titles) titles = ConditionFile(folders, {}).List();
  for (const std::string& title : *titles) {
    // The exact title was tried above, so it is skipped. A match that fails to load does not end
    // the search.
    if (title != name && SameMediaName(title, name) && ConditionFile(folders, title).Load(out))
      return true;
  }
  return false;
}

void ConditionTable::NoteMissing(const std::string& name) {
  // Names are compared as media names, so a second spelling of a noted media is not added.
  if (!MatchesAnyMediaName(name, missingMedia_)) missingMedia_.push_back(name);
}

const CutCondition& ConditionTable::Lookup(std::int32_t key) const {
  // The array is also empty after a build by layer with no rows, and every key then gets the
  // defaults.
  if (entries_.empty()) return defaultCondition_;
  if (key < 0 || static_cast<std::size_t>(key) >= entries_.size()) return NoCondition();
  return entries_[static_cast<std::size_t>(key)];
}

}  // namespace morvik
