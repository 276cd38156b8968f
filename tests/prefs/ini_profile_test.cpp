// The INI profile: Windows reading rules, writes in place, and atomic replacement of the file.
#include "prefs/ini_profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Checks how IniProfile reads, edits and replaces an INI file. The reading tests put fixture text
// on disc, build a profile over it and compare lookups with a table of expected texts and numbers.
// The writing tests change values through one profile, then compare the raw bytes of the file and
// often load them again through a second profile, so that a value held only in memory cannot pass.
// A profile takes in the file when it is constructed, so the fixture has to be written first. The
// last test makes writes fail at chosen byte counts through a hook in the options.
std::string WithCrlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The input must use bare line feeds: an existing CR LF pair would come out as CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The order of the lines matters. The first "Twice" must win over the later "twice", and
// "[option]" must come after "[Option]" to show that a repeated section is ignored. The last key
// ends in a byte above 127 to probe where case folding stops.
constexpr std::string_view kReadFixture =
    "; Comment=not a key\n"
    "Orphan=before any section\n"
    "[Option]\n"
    "Step Size Name=2\n"
    "  Padded Key  =  padded value  \n"
    "Blank=\n"
    "Quoted=\" \"\n"
    "Single='it'\n"
    "Digits=  12abc\n"
    "Negative=-42\n"
    "Plus=+7\n"
    "Letters=abc\n"
    "All Ones=4294967295\n"
    "Wrapped=4294967296\n"
    "Twice=first\n"
    "twice=second\n"
    "No equals sign\n"
    "\n"
    "[option]\n"
    "Hidden=in a repeated section\n"
    "[ Browse ]\n"
    "Browse Tree=a=b\n"
    "Umlaut\xC4=upper\n";

// One lookup with both of its results. The number is read from the same stored text, so a present
// key with no digits gives 0, while an absent or empty one gives the default.
struct ReadCase {
  std::string_view section;
  std::string_view key;
  std::string_view text;  // what GetString gives with the default "dflt"
  std::int32_t number;    // what GetInt gives with the default -3
};

// The numbers keep the low 32 bits as a signed value: 4294967295 is 2^32 - 1 and reads as -1,
// 4294967296 is 2^32 and reads as 0. "a=b" shows that only the first equals sign separates key and
// value.
constexpr ReadCase kReads[] = {
    {"Option", "Step Size Name", "2", 2},
    {"OPTION", "step size NAME", "2", 2},  // case does not matter, in section or key
    {"Option", "Padded Key", "padded value", 0},
    {"Option", "Blank", "", -3},  // present but empty: an empty text, yet the default number
    {"Option", "Quoted", " ", 0},
    {"Option", "Single", "it", 0},
    {"Option", "Digits", "12abc", 12},
    {"Option", "Negative", "-42", -42},
    {"Option", "Plus", "+7", 7},
    {"Option", "Letters", "abc", 0},
    {"Option", "All Ones", "4294967295", -1},  // wraps as a 32-bit value
    {"Option", "Wrapped", "4294967296", 0},
    {"Option", "Twice", "first", 0},
    {"Option", "No equals sign", "dflt", -3},
    {"Option", "Hidden", "dflt", -3},  // only the first of repeated sections counts
    {"Option", "Orphan", "dflt", -3},
    {"Option", "; Comment", "dflt", -3},
    {"Option", "Missing", "dflt", -3},
    {"Missing", "Step Size Name", "dflt", -3},
    {"Browse", "Browse Tree", "a=b", 0},
    {"browse", "UMLAUT\xC4", "upper", 0},
    {"Browse", "umlaut\xE4", "dflt", -3},  // folding is ASCII only
};

TEST(IniProfileRead, FollowsWindowsRulesWithLfCrlfAndByteOrderMark) {
  TempFolder folder;
  // The same table must hold for all three encodings, so neither a carriage return nor the byte
  // order mark may leak into a key, a value or a section name.
  const std::string variants[] = {std::string(kReadFixture), WithCrlf(kReadFixture),
                                  "\xEF\xBB\xBF" + WithCrlf(kReadFixture)};
  for (const std::string& bytes : variants) {
    WriteBytes(folder / "p.ini", bytes);
    IniProfile profile(folder / "p.ini");
    ASSERT_EQ(profile.State(), IniProfile::LoadState::Loaded);
    for (const ReadCase& c : kReads) {
      // Names the failing lookup, as both expectations share one source line for the whole table.
      SCOPED_TRACE(std::string(c.section) + "/" + std::string(c.key));
      EXPECT_EQ(profile.GetString(c.section, c.key, "dflt"), c.text);
      EXPECT_EQ(profile.GetInt(c.section, c.key, -3), c.number);
    }
    // The repeated "[option]" adds no second entry, and "[ Browse ]" is listed without its inner
    // blanks.
    EXPECT_EQ(profile.Sections(), (std::vector<std::string>{"Option", "Browse"}));
    // Keys come in file order with the spelling of their first occurrence. "twice", "Hidden",
    // "Orphan" and the line without an equals sign are all left out.
    EXPECT_EQ(profile.Keys("option"),
              (std::vector<std::string>{"Step Size Name", "Padded Key", "Blank", "Quoted", "Single",
                                        "Digits", "Negative", "Plus", "Letters", "All Ones",
                                        "Wrapped", "Twice"}));
    EXPECT_TRUE(profile.Keys("Missing").empty());
    // A section read in one pass gives what key by key reading gives, repeats included.
    std::vector<std::pair<std::string, std::string>> byKey;
    for (const std::string& key : profile.Keys("Option"))
      byKey.emplace_back(key, profile.GetString("Option", key, ""));
    EXPECT_EQ(profile.Values("OPTION"), byKey);
    EXPECT_TRUE(profile.Values("Missing").empty());
  }
}

TEST(IniProfileRead, IntegerTextRules) {
  struct Case {
    std::string_view text;
    std::int32_t value;
  };
  // Blanks and one sign may lead, then digits count up to the first other character: "1 2" gives
  // 1, and "--1" gives 0 because the second minus is no digit. 2147483648 is one past the largest
  // value and wraps to the smallest, written as -2147483647 - 1 because its positive half does not
  // fit in 32 bits.
  constexpr Case kCases[] = {
      {"  12abc", 12},
      {"\t-5", -5},
      {"+", 0},
      {"-", 0},
      {"x12", 0},
      {"1 2", 1},
      {"--1", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", -2147483647 - 1},
      {"99999999999999999999", 1661992959},  // 10^20 - 1 modulo 2^32
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseProfileInt(c.text), c.value) << c.text;
  }
}

TEST(IniProfileRead, MissingFileReadsAsEmpty) {
  TempFolder folder;
  IniProfile profile(folder / "none.ini");
  // A missing file has a state of its own, apart from one that exists but cannot be read; lookups
  // then simply return their defaults.
  EXPECT_EQ(profile.State(), IniProfile::LoadState::NoFile);
  EXPECT_EQ(profile.GetString("Option", "Key", "dflt"), "dflt");
  EXPECT_EQ(profile.GetInt("Option", "Key", 4), 4);
  EXPECT_TRUE(profile.Sections().empty());
  EXPECT_FALSE(fs::exists(folder / "none.ini"));  // reading never creates it
}

// Holds the details an edit must leave alone: the indent and the blanks around the first equals
// sign, and a comment that belongs to the section after it.
constexpr std::string_view kWriteFixture =
    "; Morvik profile\n"
    "[Option]\n"
    "  Step Size Name = 1\n"
    "Select Color=12632256\n"
    "; about the next section\n"
    "\n"
    "[Browse]\n"
    "Browse Tree=\n"
    "[Frame]\n"
    "Left=5";  // no line end at the end of the file

TEST(IniProfileWrite, ChangesValuesInPlaceAndAppendsNewKeysToTheirSection) {
  TempFolder folder;
  const fs::path path = folder / "p.ini";
  WriteBytes(path, kWriteFixture);
  IniProfile profile(path);

  // Only the value is replaced. The key is found without regard to case, but the line keeps its
  // own spelling and spacing: "  Step Size Name = 1" becomes "  Step Size Name = 3".
  EXPECT_TRUE(profile.WriteInt("OPTION", "step size name", 3));
  // The new key goes right after the last key of [Option], not before the next header, so the
  // comment about [Browse] stays with [Browse].
  EXPECT_TRUE(profile.WriteString("Option", "Add Plot Headder", ""));
  EXPECT_TRUE(profile.WriteString("browse", "BROWSE TREE", "root/child"));
  // An unknown section is added at the end after an empty line. "Left=5" has no line end yet, so
  // one must be added first or the new text would run into that line.
  EXPECT_TRUE(profile.WriteString("UserPaper", "UserSize 1", "A4,210.000000,297.000000"));
  // Reading trims blanks, so a lone blank survives only inside quotes.
  EXPECT_TRUE(profile.WriteString("CutSpecify", "DefaultSetting", " "));
  // By now two sections follow [Frame], so this longer value has to push their text along.
  EXPECT_TRUE(profile.WriteInt("Frame", "Left", -9999));

  EXPECT_EQ(ReadBytes(path),
            "; Morvik profile\n"
            "[Option]\n"
            "  Step Size Name = 3\n"
            "Select Color=12632256\n"
            "Add Plot Headder=\n"
            "; about the next section\n"
            "\n"
            "[Browse]\n"
            "Browse Tree=root/child\n"
            "[Frame]\n"
            "Left=-9999\n"
            "\n"
            "[UserPaper]\n"
            "UserSize 1=A4,210.000000,297.000000\n"
            "\n"
            "[CutSpecify]\n"
            "DefaultSetting=\" \"\n");

  IniProfile reread(path);
  EXPECT_EQ(reread.GetInt("Option", "Step Size Name", 0), 3);
  EXPECT_EQ(reread.GetString("Option", "Add Plot Headder", "dflt"), "");
  EXPECT_EQ(reread.GetString("CutSpecify", "DefaultSetting", "dflt"), " ");
  EXPECT_EQ(reread.Keys("Option"),
            (std::vector<std::string>{"Step Size Name", "Select Color", "Add Plot Headder"}));
  EXPECT_EQ(reread.Sections(),
            (std::vector<std::string>{"Option", "Browse", "Frame", "UserPaper", "CutSpecify"}));
}

TEST(IniProfileWrite, KeepsEachLineEndAndGivesNewLinesTheFirstOne) {
  TempFolder folder;
  const fs::path path = folder / "p.ini";
  // The line ends are mixed on purpose: CR LF after the header and LF after "Speed". Rewriting
  // "Speed" keeps its LF, while the new "Quality" line and the new section take CR LF from the
  // first line.
  WriteBytes(path, "\xEF\xBB\xBF[Settings]\r\nSpeed=1\nForce=2\r\n");
  IniProfile profile(path);
  EXPECT_TRUE(profile.WriteInt("Settings", "Speed", 10));
  EXPECT_TRUE(profile.WriteInt("Settings", "Quality", 3));
  EXPECT_TRUE(profile.WriteString("Generic", "Product", "Morvik"));
  EXPECT_EQ(ReadBytes(path),
            "\xEF\xBB\xBF[Settings]\r\nSpeed=10\nForce=2\r\nQuality=3\r\n"
            "\r\n[Generic]\r\nProduct=Morvik\r\n");
}

TEST(IniProfileWrite, ValuesReadBackExactly) {
  // Reading trims outer blanks and strips one pair of matching quotes, so such values need quotes
  // of their own when written. The text "quoted" with its quotes, for example, would otherwise
  // come back without them.
  const std::string_view kValues[] = {
      "",
      " ",
      "  two blanks  ",
      "\"quoted\"",
      "'single'",
      "\"",
      "''",
      "'mixed\"",
      "a=b",
      ";x",
      "[x]",
      "M0,0,",
      "\t",
      "\xE4\xF6\xFC",
      "trailing\\",
  };
  TempFolder folder;
  const fs::path path = folder / "p.ini";
  IniProfile profile(path);
  for (std::string_view value : kValues) {
    // The same key is rewritten each round, so a quoted value is also replaced by a plain one and
    // the other way round.
    ASSERT_TRUE(profile.WriteString("S", "Key", value)) << value;
    // Checked twice: here from the profile that wrote the value, next from a new profile that has
    // only the file. The default "dflt" is not among the values, so a lost key cannot pass.
    EXPECT_EQ(profile.GetString("S", "Key", "dflt"), value);
    EXPECT_EQ(IniProfile(path).GetString("S", "Key", "dflt"), value);
  }
  for (std::int32_t value : {0, -1, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()}) {
    ASSERT_TRUE(profile.WriteInt("S", "Number", value));
    EXPECT_EQ(IniProfile(path).GetInt("S", "Number", 7), value);
  }
}

TEST(IniProfileWrite, RefusesWhatWouldChangeTheFileStructure) {
  struct Case {
    std::string_view section;
    std::string_view key;
    std::string value;
  };
  // Each entry would read back as something else: a line end starts a new line, an equals sign
  // ends the key early, a leading blank is trimmed, and a leading semicolon or bracket turns the
  // key into a comment or a header. The NUL text needs its length of 8, as a plain literal would
  // stop after "nul". The last value fills the line limit by itself, so "Key=" takes it over.
  const Case kCases[] = {
      {"S", "Key", "one\nInjected=1"},
      {"S", "Key", "one\r"},
      {"S", "Key", std::string("nul\0byte", 8)},
      {"S", "Key=1", "v"},
      {"S", "", "v"},
      {"S", " Key", "v"},
      {"S", ";Key", "v"},
      {"S", "[Key", "v"},
      {"S]", "Key", "v"},
      {"", "Key", "v"},
      {"S\nT", "Key", "v"},
      {"S", "Key", std::string(IniProfile::kMaxLineBytes, 'x')},
  };
  TempFolder folder;
  const fs::path path = folder / "p.ini";
  WriteBytes(path, "[S]\nKey=old\n");
  IniProfile profile(path);
  for (const Case& c : kCases) {
    EXPECT_FALSE(profile.WriteString(c.section, c.key, c.value)) << c.section << "/" << c.key;
  }
  // One comparison after all refusals is enough, since any write that got through would have
  // changed these bytes.
  EXPECT_EQ(ReadBytes(path), "[S]\nKey=old\n");
  EXPECT_EQ(profile.GetString("S", "Key", ""), "old");
}

TEST(IniProfileWrite, CreatesTheFolderOnlyWhenAskedTo) {
  TempFolder folder;
  const fs::path path = folder / "Korvanta" / "deeper" / "Morvik.ini";
  IniProfile plain(path);
  // Two folder levels are missing, and without the option the write fails rather than creating
  // either.
  EXPECT_FALSE(plain.WriteInt("Option", "Step Size Name", 1));
  EXPECT_FALSE(fs::exists(folder / "Korvanta"));

  IniProfile creating(path, {.createFolder = true, .writeFault = {}});
  EXPECT_TRUE(creating.WriteInt("Option", "Step Size Name", 1));
  EXPECT_EQ(ReadBytes(path), "[Option]\nStep Size Name=1\n");
  // The state was NoFile at construction; a successful write moves it on to Loaded.
  EXPECT_EQ(creating.State(), IniProfile::LoadState::Loaded);
}

TEST(IniProfileWrite, KeepsPermissionsAndLinks) {
  TempFolder folder;
  fs::create_directory(folder / "dotfiles");
  const fs::path real = folder / "dotfiles" / "Morvik.ini";
  WriteBytes(real, "[S]\nK=1\n");
  // Replacing a file puts a new one in its place, so the owner-only mode has to be carried over or
  // the profile could become readable to others.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  // The write must go to the link's target: a rename onto the link itself would leave a plain file
  // there and the real profile unchanged.
  fs::create_symlink(real, folder / "link.ini");

  IniProfile profile(folder / "link.ini");
  ASSERT_TRUE(profile.WriteInt("S", "K", 2));
  EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
  EXPECT_EQ(ReadBytes(real), "[S]\nK=2\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A profile of several write pieces, so that a write can fail with part of it on the disc.
std::string LongProfile() {
  std::string text = "[Option]\n";
  for (int i = 0; i < 50; ++i) {
    text += "Key " + std::to_string(i) + "=value number " + std::to_string(i) + "\n";
  }
  return text;
}

TEST(IniProfileWrite, AFailedWriteLeavesFileAndValuesAsTheyWere) {
  const std::string old = LongProfile();
  const std::string_view changed = "changed, a little longer";
  // The size of the file once "Key 0" has its new value: 1139 - 14 + 24 = 1149 bytes.
  const std::size_t newSize =
      old.size() - std::string_view("value number 0").size() + changed.size();
  // Guards the table below: the failure points must lie inside the file, or the hook would not
  // fail where the case says.
  ASSERT_GT(old.size(), 3 * kWritePieceBytes);
  struct Case {
    const char* when;
    std::size_t failAt;  // the first byte count at which the fault hook says no
  };
  // The hook refuses once the written count reaches failAt. Zero fails on the first call, and
  // newSize fails only when all the bytes are out but the old file has not yet been replaced.
  const Case kCases[] = {
      {"before the first byte", 0},
      {"after one piece", kWritePieceBytes},
      {"half way", 2 * kWritePieceBytes},
      {"written whole, before the rename", newSize},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.when);
    TempFolder folder;
    const fs::path path = folder / "Morvik.ini";
    WriteBytes(path, old);

    // The hook captures this by reference, so clearing it later lets the same profile write again.
    std::optional<std::size_t> failAt = c.failAt;
    std::size_t filesWhileWriting = 0;
    IniProfileOptions options;
    options.writeFault = [&](std::size_t written) {
      filesWhileWriting = folder.Names().size();
      return !failAt || written < *failAt;
    };
    IniProfile profile(path, options);

    EXPECT_FALSE(profile.WriteString("Option", "Key 0", changed));
    EXPECT_EQ(filesWhileWriting, 2u);  // the new file was being written beside the old one
    EXPECT_EQ(ReadBytes(path), old);
    // The partly written file must be removed after a failure.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Morvik.ini"});
    EXPECT_EQ(profile.GetString("Option", "Key 0", ""), "value number 0");

    // The next write must not carry the failed change along: "Key 0" keeps its old value in the
    // file while "Key 1" changes.
    failAt.reset();
    EXPECT_TRUE(profile.WriteString("Option", "Key 1", "changed"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Morvik.ini"});
    IniProfile reread(path);
    EXPECT_EQ(reread.GetString("Option", "Key 0", ""), "value number 0");
    EXPECT_EQ(reread.GetString("Option", "Key 1", ""), "changed");
    EXPECT_EQ(reread.GetString("Option", "Key 29", ""), "value number 29");
  }
}

}  // namespace
}  // namespace morvik
