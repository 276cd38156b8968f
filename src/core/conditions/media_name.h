// Media names: how they compare, which are reserved, and which may become a file name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// Every setting file is "<media name>.qcn".
inline constexpr std::string_view kSettingFileExtension = ".qcn";
// Only a template for the extension and for splitting a folder off a path; never read.
inline constexpr std::string_view kDefaultSettingFile = "Default.qcn";
// A pass slot with no media holds a single blank.
inline constexpr std::string_view kNoMedia = " ";

// The two string-table names that stand for the default conditions wherever a media name is
// expected (the list's entry and the CutSpecification's). Both read "Default Settings" in
// English; a translation may make them differ, so both are always checked.
inline constexpr std::array<std::string_view, 2> kReservedMediaNames = {"Default Settings",
                                                                        "Default Settings"};

// The form in which names compare: ASCII letters in lower case, and the UTF-8 full-width
// forms of ASCII (U+FF01..U+FF5E) and the ideographic space (U+3000) replaced by their ASCII
// characters. Other bytes, including bytes that are not UTF-8, stay as they are.
std::string FoldMediaName(std::string_view name);

// Names equal without regard to letter case or to half-width and full-width forms.
bool SameMediaName(std::string_view a, std::string_view b);

// True when `name` equals one of `names` in the sense of SameMediaName.
bool MatchesAnyMediaName(std::string_view name, const std::vector<std::string>& names);

// True for either reserved name, in any case or width.
bool IsReservedMediaName(std::string_view name);

// True when "<name>.qcn" is a plain file name that stays inside its folder: not empty, no
// "/" or "\", no "..", no control character (bytes below 32 and 127), no leading dot (which
// would hide the file). The media dialogs refuse other names with "%s cannot be used as a
// Media Name"; ConditionFile never reads or writes under them.
bool IsSafeMediaName(std::string_view name);

// A name the operator may give a media: safe and not reserved.
bool IsUsableMediaName(std::string_view name);

}  // namespace morvik
