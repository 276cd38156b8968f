// The media list, the Condition Settings checks and the Rename checks against real folders:
// every command's messages and what it leaves on disk.
#include "conditions/media_list_form.h"

#include <gtest/gtest.h>
#include <unistd.h>  // geteuid

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../document/scripted_prompts.h"
#include "../prefs/temp_folder.h"
#include "conditions/condition_settings_form.h"
#include "conditions/media_name.h"
#include "conditions/rename_form.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteBytes;

// Runs the media list commands, the Condition Settings checks and the Rename checks on real files,
// and compares both the messages shown and the bytes left on disk. A list command hands a form to
// the scripted editor, which applies the next queued step and then the form's own checks; a true
// result lets the command go on to write. Messages collect in ScriptedPrompts, which also holds
// the queued answers to questions. A list is filled when it is made, so files must be in place
// before that. Steps and messages carry over between commands within a test, so their order
// matters.
const std::vector<std::string> kReserved(kReservedMediaNames.begin(), kReservedMediaNames.end());

// One step of the operator in the Condition Settings dialog: change the form, then OK (true)
// or Cancel (false). The script records the name each opening showed.
struct EditorScript {
  // One step is taken from the front per opening. A step that was not used stays queued for the
  // next command.
  std::deque<std::function<bool(ConditionSettingsForm&)>> steps;
  // Filled before the queue is looked at, so an opening that ends in Cancel for want of a step is
  // counted too.
  std::vector<std::string> openedWith;

  // The returned callable holds a pointer to this object, so the script must outlive it. It reads
  // the live queue, which is why steps may be pushed between commands.
  MediaListForm::Editor Editor() {
    return [this](ConditionSettingsForm& form) {
      openedWith.push_back(form.nameText);
      // An empty queue means Cancel. Without this, a command that opens the editor again after a
      // refusal would have no way to end.
      if (steps.empty()) return false;
      // Taken off the queue before it runs, so a step that answers Cancel is used up as well.
      auto step = std::move(steps.front());
      steps.pop_front();
      if (!step(form)) return false;
      // The dialog closes only when its checks pass.
      return !form.Accept().has_value();
    };
  }
};

// Captures by copy, because the step runs long after these arguments are gone. It sets only name,
// speed and force; condition number and quality stay as the form was opened, which the Modify test
// relies on.
std::function<bool(ConditionSettingsForm&)> Enter(std::string name, std::string speed = "30",
                                                  std::string force = "12") {
  return [=](ConditionSettingsForm& form) {
    form.nameText = name;
    form.speedText = speed;
    form.forceText = force;
    return true;
  };
}

// The whole file to the byte, since tests compare complete contents: key order, blank line and
// final newline all count. MediaText(3, 20, 40, 5) gives ConditionNumber=3, Speed=20, Force=40,
// Quality=5. It also serves as input for files placed before a list is filled.
std::string MediaText(int number, int speed, int force, int quality) {
  return "[Generic]\nProduct=Morvik Version 2.12\n\n[Settings]\nConditionNumber=" +
         std::to_string(number) + "\nSpeed=" + std::to_string(speed) +
         "\nForce=" + std::to_string(force) + "\nQuality=" + std::to_string(quality) + "\n";
}

// Directory iteration has no fixed order, so names are sorted before they are compared. The
// parameter is a copy, and the caller's list keeps its order.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Takes in every entry, not just media, so a stray file left by a command would show up. The
// folder must exist, or the iterator throws.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return Sorted(names);
}

// Keeps the row order, so a position in this result is also an index into Rows().
std::vector<std::string> RowNames(const MediaListForm& form) {
  std::vector<std::string> names;
  for (const MediaRow& row : form.Rows()) names.push_back(row.name);
  return names;
}

// Only the texts; a test that cares about the buttons looks at prompts.messages itself.
std::vector<std::string> Messages(const ScriptedPrompts& prompts) {
  std::vector<std::string> texts;
  for (const auto& m : prompts.messages) texts.push_back(m.text);
  return texts;
}

// Matches the name exactly, letter case included. A missing name gives the row count, which is
// past the end, so callers must pass a name that is listed.
std::size_t IndexOf(const MediaListForm& form, const std::string& name) {
  const std::vector<std::string> names = RowNames(form);
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// root must stay the first member: the other two paths are built from it in declaration order.
// Neither folder is created here, so each test decides whether it exists, is missing or is a file.
struct Folders {
  TempFolder root;
  fs::path settings = root / "Settings";
  fs::path factory = root / "DefSettings";
  ConditionFolders Both() const { return {settings, factory}; }
  // The rows are read once, here. A file added to the folder later appears only in a list made
  // anew.
  MediaListForm List() const {
    MediaListForm form(MediaListMode::Normal, kReserved, Both(), "CutSpecify\\MediaList");
    form.Fill();
    return form;
  }
  // In Add mode the rows come from the factory folder, and Add copies the selected ones into the
  // settings folder.
  MediaListForm AddList() const {
    MediaListForm form(MediaListMode::Add, kReserved, Both(), "CutSpecify\\MediaRead");
    form.Fill();
    return form;
  }
};

TEST(MediaListForm, NewCreatesTheFolderAndAskedAgainForATakenName) {
  Folders f;  // no settings folder yet
  MediaListForm list = f.List();
  EXPECT_TRUE(list.Rows().empty());
  // One expectation for all three: with nothing selected, each of these commands must be off.
  EXPECT_FALSE(list.CopyEnabled() || list.ModifyEnabled() || list.DeleteEnabled());

  ScriptedPrompts prompts;
  EditorScript editor;
  editor.steps.push_back(Enter("New"));
  ASSERT_TRUE(list.New(prompts, editor.Editor()));
  // Speed 30 and force 12 come from Enter's defaults; condition number 1 and quality 0 are what
  // the new form started with.
  EXPECT_EQ(ReadBytes(f.settings / "New.qcn"), MediaText(1, 30, 12, 0));
  EXPECT_EQ(list.Rows().back(), (MediaRow{"New", {1, 30, 12, 0}, true}));
  // The added row becomes the selection, and as the only row it has index 0.
  EXPECT_EQ(list.Selection(), std::vector<std::size_t>{0});

  // The second "New" is refused and the editor opens again on what was entered; Cancel
  // there ends the command with nothing written.
  editor.steps.push_back(Enter("New", "40"));
  EXPECT_FALSE(list.New(prompts, editor.Editor()));
  // One opening from the first command and two from the second: the first suggests "New", the next
  // shows the refused entry, and there the empty queue cancels.
  EXPECT_EQ(editor.openedWith, (std::vector<std::string>{"New", "New", "New"}));
  EXPECT_EQ(Messages(prompts),
            std::vector<std::string>{"A setting with the same name already exists."});
  // Speed is still 30, so the refused entry with 40 never reached the file.
  EXPECT_EQ(ReadBytes(f.settings / "New.qcn"), MediaText(1, 30, 12, 0));
  EXPECT_EQ(list.Rows().size(), std::size_t{1});

  // Copy starts from the selected media's file.
  list.SetSelection({0});
  // Checks inside the step that the form was filled from the file, then changes only the name. The
  // other values must therefore arrive in the copy unchanged.
  editor.steps.push_back([](ConditionSettingsForm& form) {
    EXPECT_EQ(form.speedText, "30");
    form.nameText = "Copied";
    return true;
  });
  ASSERT_TRUE(list.Copy(prompts, editor.Editor()));
  EXPECT_EQ(ReadBytes(f.settings / "Copied.qcn"), MediaText(1, 30, 12, 0));
  EXPECT_EQ(NamesIn(f.settings), (std::vector<std::string>{"Copied.qcn", "New.qcn"}));
}

TEST(MediaListForm, ListsOnlyUsableFilesAndShowsDefaultsForUnreadableOnes) {
  Folders f;
  fs::create_directories(f.settings);
  WriteBytes(f.settings / "Vinyl.qcn", MediaText(3, 20, 40, 5));
  WriteBytes(f.settings / "default settings.qcn", MediaText(2, 2, 2, 2));  // placed by hand
  // A folder whose name ends like a media file must not become a row.
  fs::create_directory(f.settings / "Folder.qcn");
  // The length of 10 is given because the first byte is zero; without it the string would end at
  // once and the file would be empty.
  WriteBytes(f.settings / "Junk.qcn", std::string("\x00\xff\x1b[1;2]\x7f\x80", 10));
  WriteBytes(f.settings / "Locked.qcn", MediaText(4, 4, 4, 4));
  fs::permissions(f.settings / "Locked.qcn", fs::perms::none);
  // Permission bits do not stop root from opening the file, so the checks on the locked file are
  // left out for that user.
  const bool root = geteuid() == 0;

  MediaListForm list = f.List();
  // Five entries match the extension, but the folder and the reserved name are dropped. Unreadable
  // and senseless files stay listed.
  EXPECT_EQ(Sorted(RowNames(list)), (std::vector<std::string>{"Junk", "Locked", "Vinyl"}));
  EXPECT_EQ(list.Rows()[IndexOf(list, "Vinyl")].condition, (CutCondition{3, 20, 40, 5}));
  EXPECT_EQ(MediaListForm::RowTexts(list.Rows()[IndexOf(list, "Vinyl")]),
            (std::array<std::string, 5>{"Vinyl", "3", "20", "40", "5"}));
  // Junk has none of the keys: the defaults; a file that cannot be opened: the defaults too.
  EXPECT_EQ(list.Rows()[IndexOf(list, "Junk")].condition, CutCondition{});
  if (!root) {
    const MediaRow& locked = list.Rows()[IndexOf(list, "Locked")];
    EXPECT_FALSE(locked.readable);
    EXPECT_EQ(locked.condition, CutCondition{});
    // Modifying it cannot write it either; nothing else breaks.
    ScriptedPrompts prompts;
    EditorScript editor;
    editor.steps.push_back(Enter("Locked"));
    list.SetSelection({IndexOf(list, "Locked")});
    // Second opening: the first step passed the form's checks, but the save failed and the editor
    // came back. This Cancel ends the command, so there is one message.
    editor.steps.push_back([](ConditionSettingsForm&) { return false; });
    EXPECT_FALSE(list.Modify(prompts, editor.Editor()));
    EXPECT_EQ(Messages(prompts), std::vector<std::string>{"Could not save Locked."});
  }
  fs::permissions(f.settings / "Locked.qcn", fs::perms::owner_all);
}

TEST(MediaListForm, ModifySavesUnderTheOldNameThenRenames) {
  Folders f;
  fs::create_directories(f.settings);
  WriteBytes(f.settings / "Vinyl.qcn", MediaText(3, 20, 40, 5));
  WriteBytes(f.settings / "Paper.qcn", MediaText(1, 10, 10, 1));
  MediaListForm list = f.List();
  ScriptedPrompts prompts;
  EditorScript editor;

  // Same name: rewritten, nothing asked.
  list.SetSelection({IndexOf(list, "Vinyl")});
  editor.steps.push_back(Enter("Vinyl", "25", "41"));
  ASSERT_TRUE(list.Modify(prompts, editor.Editor()));
  EXPECT_TRUE(prompts.messages.empty());
  // Condition number 3 and quality 5 are untouched by the step and must survive the rewrite.
  EXPECT_EQ(ReadBytes(f.settings / "Vinyl.qcn"), MediaText(3, 25, 41, 5));

  // Letter case only: the same file keeps the new values, the row shows the name as typed.
  editor.steps.push_back(Enter("VINYL", "26", "41"));
  ASSERT_TRUE(list.Modify(prompts, editor.Editor()));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(fs::exists(f.settings / "Vinyl.qcn"));
  // Holds only where the file system tells letter case apart, as is usual on Linux.
  EXPECT_FALSE(fs::exists(f.settings / "VINYL.qcn"));
  EXPECT_EQ(ReadBytes(f.settings / "Vinyl.qcn"), MediaText(3, 26, 41, 5));
  EXPECT_EQ(list.Rows()[list.Selection().front()].name, "VINYL");

  // A name taken by another media: the values stay saved under the old name and the editor
  // opens again; a free name then moves the file.
  list = f.List();
  // The old row was showing "VINYL", which IndexOf would not match. The list made anew takes the
  // name from the file, which is still Vinyl.qcn.
  list.SetSelection({IndexOf(list, "Vinyl")});
  editor.steps.push_back(Enter("Paper", "27", "41"));
  editor.steps.push_back(Enter("Gloss", "27", "41"));
  ASSERT_TRUE(list.Modify(prompts, editor.Editor()));
  // The two earlier changes asked nothing, so this one message belongs to the try with "Paper".
  EXPECT_EQ(Messages(prompts),
            std::vector<std::string>{"A setting with the same name already exists."});
  EXPECT_FALSE(fs::exists(f.settings / "Vinyl.qcn"));
  EXPECT_EQ(ReadBytes(f.settings / "Gloss.qcn"), MediaText(3, 27, 41, 5));
  // Paper keeps its own values: the refused name must not let the edit spill into the other
  // media's file.
  EXPECT_EQ(ReadBytes(f.settings / "Paper.qcn"), MediaText(1, 10, 10, 1));
  EXPECT_EQ(Sorted(RowNames(list)), (std::vector<std::string>{"Gloss", "Paper"}));

  // A move that fails (a folder has the new name) keeps the file and the row under the old
  // name, with the new values.
  fs::create_directory(f.settings / "Folder.qcn");
  // Starts with an empty message list, so the check below sees only what the failed move reports.
  prompts = ScriptedPrompts{};
  list.SetSelection({IndexOf(list, "Gloss")});
  editor.steps.push_back(Enter("Folder", "28", "41"));
  // Still true although the move failed, because the new values were saved under the old name
  // before it.
  ASSERT_TRUE(list.Modify(prompts, editor.Editor()));
  EXPECT_EQ(Messages(prompts), std::vector<std::string>{"Could not save Folder."});
  EXPECT_EQ(ReadBytes(f.settings / "Gloss.qcn"), MediaText(3, 28, 41, 5));
  EXPECT_EQ(list.Rows()[list.Selection().front()], (MediaRow{"Gloss", {3, 28, 41, 5}, true}));
}

TEST(MediaListForm, DeleteGoesOnPastAFileThatStays) {
  Folders f;
  fs::create_directories(f.settings);
  // The files are empty because only their names matter here; a file without keys is still listed.
  for (const char* name : {"A", "B", "C", "D"})
    WriteBytes(f.settings / (std::string(name) + ".qcn"), "");
  // On POSIX, removing a file depends on the folder's permissions, not the file's. The refusal
  // below therefore has to come from Delete looking at the file itself.
  fs::permissions(f.settings / "B.qcn", fs::perms::owner_read);  // read-only
  MediaListForm list = f.List();
  // B lies between two files that can go, so a loop that stopped at the first failure would leave
  // C behind.
  list.SetSelection({IndexOf(list, "A"), IndexOf(list, "B"), IndexOf(list, "C")});
  // Copy needs one source, so three selected rows turn it off while Delete stays on.
  EXPECT_FALSE(list.CopyEnabled());
  EXPECT_TRUE(list.DeleteEnabled());
  ScriptedPrompts prompts;
  list.Delete(prompts);
  EXPECT_EQ(Messages(prompts), std::vector<std::string>{"Could not delete B."});
  EXPECT_EQ(Sorted(RowNames(list)), (std::vector<std::string>{"B", "D"}));
  // The old indexes would point at other rows once A and C are gone, so the selection is dropped.
  EXPECT_TRUE(list.Selection().empty());
  EXPECT_TRUE(fs::exists(f.settings / "B.qcn"));
  EXPECT_FALSE(fs::exists(f.settings / "A.qcn") || fs::exists(f.settings / "C.qcn"));
}

TEST(MediaListForm, AddAsksAboutMediaAlreadyThere) {
  Folders f;
  fs::create_directories(f.factory);
  WriteBytes(f.factory / "Vinyl.qcn", MediaText(3, 20, 40, 5));
  WriteBytes(f.factory / "Paper.qcn", MediaText(1, 10, 10, 1));
  fs::create_directories(f.settings);
  // Other values than the factory file's 3, 20, 40, 5, so the contents tell which of the two files
  // is in place.
  WriteBytes(f.settings / "Vinyl.qcn", MediaText(8, 8, 8, 8));
  MediaListForm add = f.AddList();
  EXPECT_EQ(add.Title(), "Add Media to List");
  EXPECT_FALSE(add.AddEnabled());
  add.SetSelection({IndexOf(add, "Vinyl"), IndexOf(add, "Paper")});
  ASSERT_TRUE(add.AddEnabled());
  const std::string question =
      "Vinyl already exists. To overwrite, click 'Yes'. To change the name, click 'No'. To "
      "quit the 'Add Media to List' operation, click 'Cancel'.";

  // No, then Cancel in the Rename dialog: nothing is copied, the dialog stays open. (The
  // factory list keeps the file system's order; Vinyl may come first or second.)
  ScriptedPrompts prompts;
  prompts.answers = {MessageAnswer::No};
  std::vector<std::string> renameOffered;
  // Plays a Rename dialog that is cancelled, and notes the name it was offered. Add must have
  // switched the existence check on, since a RenameForm skips it by default.
  const auto cancelRename = [&](RenameForm& form) {
    renameOffered.push_back(form.nameText);
    EXPECT_FALSE(form.skipExistenceCheck);
    return false;
  };
  // Vinyl alone is selected, so no other media can be copied before the question, whatever the row
  // order.
  add.SetSelection({IndexOf(add, "Vinyl")});
  EXPECT_FALSE(add.Add(prompts, cancelRename));
  EXPECT_EQ(Messages(prompts), std::vector<std::string>{question});
  EXPECT_EQ(renameOffered, std::vector<std::string>{"Vinyl"});
  EXPECT_EQ(ReadBytes(f.settings / "Vinyl.qcn"), MediaText(8, 8, 8, 8));
  EXPECT_EQ(NamesIn(f.settings), std::vector<std::string>{"Vinyl.qcn"});

  // Cancel at the question stops before anything else is copied.
  prompts = ScriptedPrompts{};
  prompts.answers = {MessageAnswer::Cancel};
  add.SetSelection({IndexOf(add, "Vinyl")});
  EXPECT_FALSE(add.Add(prompts, cancelRename));
  EXPECT_FALSE(fs::exists(f.settings / "Paper.qcn"));

  // No with a new name copies under it; Yes overwrites.
  prompts = ScriptedPrompts{};
  prompts.answers = {MessageAnswer::No};
  // One answer is enough for two media: Paper has no file in the settings folder yet, so only
  // Vinyl raises the question.
  add.SetSelection({IndexOf(add, "Vinyl"), IndexOf(add, "Paper")});
  EXPECT_TRUE(add.Add(prompts, [&](RenameForm& form) {
    form.nameText = "Vinyl 2";
    // "Vinyl 2" is free, so the form's check passes without a further question.
    return form.Accept(prompts);
  }));
  EXPECT_EQ(ReadBytes(f.settings / "Vinyl 2.qcn"), MediaText(3, 20, 40, 5));
  EXPECT_EQ(ReadBytes(f.settings / "Paper.qcn"), MediaText(1, 10, 10, 1));
  EXPECT_EQ(ReadBytes(f.settings / "Vinyl.qcn"), MediaText(8, 8, 8, 8));
  prompts.answers = {MessageAnswer::Yes};
  add.SetSelection({IndexOf(add, "Vinyl")});
  // Yes must lead straight to the copy. Had the Rename dialog opened, its cancel would have made
  // this false.
  EXPECT_TRUE(add.Add(prompts, cancelRename));
  EXPECT_EQ(ReadBytes(f.settings / "Vinyl.qcn"), MediaText(3, 20, 40, 5));
}

TEST(MediaListForm, ASettingsFolderThatIsAFileStopsEveryWrite) {
  Folders f;
  // A plain file takes the folder's path, so the folder can neither be read nor created.
  WriteBytes(f.settings, "not a folder");
  fs::create_directories(f.factory);
  WriteBytes(f.factory / "Vinyl.qcn", MediaText(3, 20, 40, 5));
  const std::vector<std::string> cannot{"Cannot create a folder for the file settings"};

  MediaListForm list = f.List();
  EXPECT_TRUE(list.Rows().empty());
  ScriptedPrompts prompts;
  EditorScript editor;
  editor.steps.push_back(Enter("New"));
  EXPECT_FALSE(list.New(prompts, editor.Editor()));
  EXPECT_EQ(editor.openedWith.size(), std::size_t{1});  // the command ends, no retry
  EXPECT_EQ(Messages(prompts), cannot);

  MediaListForm add = f.AddList();
  // Vinyl is the only factory media, so it has index 0.
  add.SetSelection({0});
  prompts = ScriptedPrompts{};
  EXPECT_FALSE(add.Add(prompts, [](RenameForm&) { return false; }));
  EXPECT_EQ(Messages(prompts), cannot);
  // The file in the way must be left as it was, not replaced by a folder.
  EXPECT_EQ(ReadBytes(f.settings), "not a folder");
}

TEST(MediaListForm, TheFolderLengthLimitsNames) {
  Folders f;
  // 240 characters with the final "/": 259 - 240 - 4 leaves 15.
  std::string folder = f.root.Path().string() + "/";
  // The x's fill the path up to 239 characters and the slash makes 240: a root of 30 leaves 209
  // x's. The root must be no longer than 239, or the subtraction wraps round.
  fs::path settings = folder + std::string(239 - folder.size(), 'x') + "/";
  ASSERT_EQ(FolderText(settings).size(), std::size_t{240});
  MediaListForm list(MediaListMode::Normal, kReserved, {settings, f.factory}, "S");
  list.Fill();
  EXPECT_EQ(list.LongestName(), 15);
  ScriptedPrompts prompts;
  EditorScript editor;
  editor.steps.push_back(Enter(std::string(16, 'n')));
  // Not used by the first New, which ends at the refused 16 characters. It waits in the queue for
  // the second New further down.
  editor.steps.push_back(Enter(std::string(15, 'n')));
  // The editor's own check refuses 16 (the script's Accept fails, so its OK is Cancel here).
  EXPECT_FALSE(list.New(prompts, editor.Editor()));
  ConditionSettingsForm form("x", {}, kReserved, list.LongestName());
  form.nameText = std::string(16, 'n');
  // Accept is called again on the next line; a refusal changes nothing in the form, so it gives
  // the same error.
  ASSERT_TRUE(form.Accept().has_value());
  EXPECT_EQ(form.Accept()->message, "Please limit the name to 15 characters");
  ASSERT_TRUE(list.New(prompts, editor.Editor()));
  // Exactly at the limit: 240 for the folder, 15 for the name and 4 for the extension make 259.
  EXPECT_TRUE(fs::exists(settings / (std::string(15, 'n') + ".qcn")));
}

// An empty error means that the form accepts the entry.
struct SettingsCase {
  const char* name;
  const char* speed;
  const char* force;
  std::optional<ConditionSettingsError> error;
};

TEST(ConditionSettingsForm, ChecksInTheirOrder) {
  using F = ConditionField;
  // Several rows have more than one bad field, which shows the order: speed, then force, then
  // name. With "101" and "x" only the speed is reported. " 5 " passes as 5, since the error in
  // that row is about the force. "DEFAULT SETTINGS" has exactly 16 characters, so it fails as
  // reserved and not for its length.
  const SettingsCase cases[] = {
      {"", "abc", "7", ConditionSettingsError{F::Speed, "Please enter an integer."}},
      {"", "101", "x",
       ConditionSettingsError{F::Speed, "Please enter an integer between 0 and 100."}},
      {"", "5", "-1",
       ConditionSettingsError{F::Force, "Please enter an integer between 0 and 100."}},
      {"", " 5 ", "1.5", ConditionSettingsError{F::Force, "Please enter an integer."}},
      {"", "5", "5", ConditionSettingsError{F::Name, "That value is invalid."}},
      {"seventeen-chars-x", "5", "5",
       ConditionSettingsError{F::Name, "Please limit the name to 16 characters"}},
      {"DEFAULT SETTINGS", "5", "5",
       ConditionSettingsError{F::Name, "DEFAULT SETTINGS cannot be used as a Media Name"}},
      // Names that would reach outside the settings folder or hide the file.
      {"../x", "5", "5", ConditionSettingsError{F::Name, "../x cannot be used as a Media Name"}},
      {"a/b", "5", "5", ConditionSettingsError{F::Name, "a/b cannot be used as a Media Name"}},
      {".hid", "5", "5", ConditionSettingsError{F::Name, ".hid cannot be used as a Media Name"}},
      {"Vinyl", "0", "100", std::nullopt},
  };
  for (const SettingsCase& c : cases) {
    ConditionSettingsForm form("Old", {2, 9, 9, 3}, kReserved, 16);
    form.nameText = c.name;
    form.speedText = c.speed;
    form.forceText = c.force;
    EXPECT_EQ(form.Accept(), c.error) << c.name << " " << c.speed << " " << c.force;
    // A refusal keeps the whole old condition, even when the speed was good. On success only speed
    // and force change, to 0 and 100; condition number 2 and quality 3 stay.
    EXPECT_EQ(form.Condition(), (c.error ? CutCondition{2, 9, 9, 3} : CutCondition{2, 0, 100, 3}));
    EXPECT_EQ(form.Name(), std::string(c.error ? "Old" : c.name));
  }
}

TEST(ConditionSettingsForm, ValuesOutsideTheListsSelectNothingAndAreKept) {
  ConditionSettingsForm inside("M", {8, 1, 2, 10}, kReserved);
  // Condition numbers start at 1, so 8 is index 7. Qualities start at 0, so value and index are
  // equal.
  EXPECT_EQ(inside.ConditionNumberIndex(), 7);
  EXPECT_EQ(inside.QualityIndex(), 10);
  EXPECT_EQ(ConditionSettingsForm::ConditionNumberItems().size(), std::size_t{8});
  EXPECT_EQ(ConditionSettingsForm::QualityItems().front(), "0");

  ConditionSettingsForm outside("M", {12, 1, 2, -4}, kReserved);
  EXPECT_EQ(outside.ConditionNumberIndex(), std::nullopt);
  EXPECT_EQ(outside.QualityIndex(), std::nullopt);
  // With no choice made in either list, Accept must keep 12 and -4 and not force them into range.
  ASSERT_FALSE(outside.Accept().has_value());
  EXPECT_EQ(outside.Condition(), (CutCondition{12, 1, 2, -4}));
  // Now a choice replaces the kept value: index 0 becomes condition number 1, and index 4 becomes
  // quality 4.
  outside.conditionNumberChoice = 0;
  outside.qualityChoice = 4;
  ASSERT_FALSE(outside.Accept().has_value());
  EXPECT_EQ(outside.Condition(), (CutCondition{1, 1, 2, 4}));
}

TEST(RenameForm, RefusesUnsafeNamesAndAsksBeforeReplacing) {
  TempFolder folder;
  WriteBytes(folder / "Taken.qcn", "");
  ScriptedPrompts prompts;
  // The existence check joins folder, name and extension, so "Taken" stands for the file written
  // above.
  RenameForm form("Taken", folder.Path(), ".qcn");
  form.nameText = "";
  EXPECT_FALSE(form.OkEnabled());
  for (const char* bad : {"../Taken", "sub/dir", "..", "Default Settings"}) {
    form.nameText = bad;
    EXPECT_FALSE(form.Accept(prompts)) << bad;
  }
  // One message for each refused name. Counted before the overlong name is tried, so that one
  // plays no part.
  EXPECT_EQ(prompts.messages.size(), std::size_t{4});
  EXPECT_EQ(prompts.messages[0].text, "../Taken cannot be used as a Media Name");
  form.nameText = std::string(256, 'n');
  EXPECT_FALSE(form.Accept(prompts));

  // The existence check is skipped unless asked for.
  prompts = ScriptedPrompts{};
  form.nameText = "Taken";
  EXPECT_TRUE(form.Accept(prompts));
  EXPECT_TRUE(prompts.messages.empty());
  form.skipExistenceCheck = false;
  // One answer for each call: No refuses the name, and the second Accept asks again and gets Yes.
  prompts.answers = {MessageAnswer::No, MessageAnswer::Yes};
  EXPECT_FALSE(form.Accept(prompts));
  EXPECT_TRUE(form.Accept(prompts));
  EXPECT_EQ(prompts.messages[0].text, "Taken already exists. \nOverwrite");
  EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(form.Name(), "Taken");
}

}  // namespace
}  // namespace morvik
