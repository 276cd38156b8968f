// The Cut Specification dialog's logic: rows checked against the media that exist, the
// default settings list, method switching with its column widths, and row moves.
#include "conditions/cut_specification_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/memory_profile.h"
#include "../prefs/temp_folder.h"
#include "conditions/media_name.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteBytes;
using Slots = std::vector<std::string>;

const std::vector<std::string> kReserved(kReservedMediaNames.begin(), kReservedMediaNames.end());

CutSpecRow Row(std::int32_t key, std::string name, Slots slots, Rgb colour = 0) {
  CutSpecRow row;
  row.key = key;
  row.name = std::move(name);
  row.colour = colour;
  row.mediaSlots = std::move(slots);
  return row;
}

struct Fixture {
  TempFolder folder;
  CutSpecification spec;
  Fixture(std::initializer_list<const char*> media) {
    for (const char* m : media) WriteBytes(folder / (std::string(m) + ".qcn"), "");
    spec.layerRows = {Row(0, "A", {}), Row(1, "B", {}), Row(2, "C", {})};
    spec.colourRows = {Row(1, "RGB(255,   0,   0)", {}, 0x0000FF)};
  }
  CutSpecificationForm Form() const { return CutSpecificationForm(spec, kReserved, folder.Path()); }
};

TEST(CutSpecificationForm, SlotsNamingNoMediaFallBackAndRowsHaveFive) {
  Fixture f{"Vinyl", "Paper"};
  f.spec.layerRows = {
      Row(0, "A", {"Default Settings", " "}),  // as a DXF load gives them
      Row(1, "B", {"vinyl", "Gone", "Paper", "", " ", "Sixth"}),
      Row(2, "C", {"Gone"}),
  };
  CutSpecificationForm form = f.Form();
  ASSERT_EQ(form.Choices(1).front(), "Default Settings");
  EXPECT_EQ(form.Choices(1).size(), std::size_t{3});
  EXPECT_EQ(form.Choices(2).front(), " ");
  EXPECT_EQ(form.Choices(5).size(), std::size_t{4});
  const std::vector<CutSpecRow>& rows = form.ShownRows();
  EXPECT_EQ(rows[0].mediaSlots, (Slots{"Default Settings", " ", " ", " ", " "}));
  // Letter case does not matter; the missing media in the 2nd slot and the empty 4th become
  // " "; the row is cut to five.
  EXPECT_EQ(rows[1].mediaSlots, (Slots{"vinyl", " ", "Paper", " ", " "}));
  EXPECT_EQ(rows[2].mediaSlots, (Slots{"Default Settings", " ", " ", " ", " "}));
  EXPECT_EQ(form.CellText(1, 0), "B");
  EXPECT_EQ(form.CellText(1, 3), "Paper");

  // What is shown is what OK gives back, edits included.
  form.SetSlot(0, 2, "Paper");
  form.SetChecked(2, false);
  const CutSpecification result = form.Result();
  EXPECT_EQ(result.layerRows[0].mediaSlots[1], "Paper");
  EXPECT_EQ(result.layerRows[1].mediaSlots[1], " ");
  EXPECT_EQ(result.layerRows[2].checked, 0);
  // The colour rows are put right when they are shown; a row without slots cuts nothing.
  EXPECT_TRUE(result.colourRows[0].mediaSlots.empty());
  form.MethodChosen(1);
  EXPECT_EQ(form.Result().colourRows[0].mediaSlots, (Slots{" ", " ", " ", " ", " "}));
}

struct DefaultCase {
  std::vector<const char*> media;
  const char* current;
  const char* chosen;  // the default setting name afterwards
  bool enabled;
};

TEST(CutSpecificationForm, DefaultSettingsListFollowsTheMedia) {
  const DefaultCase cases[] = {
      {{}, "Vinyl", " ", false},
      {{"Vinyl"}, " ", "Vinyl", false},
      {{"Vinyl"}, "VINYL", "Vinyl", false},
      {{"Vinyl", "Paper"}, "paper", "Paper", true},
      {{"default settings"}, "Default Settings", " ", false},  // a reserved title is no media
  };
  for (const DefaultCase& c : cases) {
    TempFolder folder;
    for (const char* m : c.media) WriteBytes(folder / (std::string(m) + ".qcn"), "");
    CutSpecification spec;
    spec.defaultSettingName = c.current;
    const CutSpecificationForm form(spec, kReserved, folder.Path());
    EXPECT_EQ(form.DefaultSettingName(), c.chosen) << c.current;
    EXPECT_EQ(form.DefaultSettingsEnabled(), c.enabled) << c.current;
    EXPECT_EQ(form.DefaultSettingsIndex().has_value(), !c.media.empty() && *c.chosen != ' ');
  }
  // A settings folder that does not exist has no media either.
  const CutSpecificationForm none(CutSpecification{}, kReserved, "/nonexistent/morvik/");
  EXPECT_TRUE(none.DefaultSettingsItems().empty());
  EXPECT_EQ(none.Choices(1), Slots{"Default Settings"});
}

TEST(CutSpecificationForm, SwitchingMethodsKeepsEachFirstColumnWidth) {
  Fixture f{};
  test::MemoryProfile profile;
  CutSpecificationForm form = f.Form();
  form.LoadWidths(profile);
  EXPECT_EQ(form.columnWidths[0], 120);
  EXPECT_EQ(form.FirstColumnHeader(), "Layer");
  EXPECT_FALSE(form.ColourCells());
  form.columnWidths[0] = 150;  // dragged by the operator
  EXPECT_FALSE(form.MethodChosen(0));
  ASSERT_TRUE(form.MethodChosen(1));
  EXPECT_EQ(form.FirstColumnHeader(), "Color");
  EXPECT_TRUE(form.ColourCells());
  EXPECT_EQ(form.ShownRows().size(), std::size_t{1});
  EXPECT_EQ(form.columnWidths[0], 60);
  form.columnWidths[0] = 70;
  ASSERT_TRUE(form.MethodChosen(0));
  EXPECT_EQ(form.columnWidths[0], 150);
  ASSERT_TRUE(form.MethodChosen(1));
  EXPECT_EQ(form.columnWidths[0], 70);
  EXPECT_EQ(form.Result().cutMethod, kCutMethodColor);

  // Saved and read back by a new dialog in the other method.
  form.columnWidths[3] = 90;
  ASSERT_TRUE(form.SaveWidths(profile));
  EXPECT_EQ(profile.GetInt("CutSpecify", "ColumnColor", 0), 70);
  EXPECT_EQ(profile.GetInt("CutSpecify", "ColumnLayer", 0), 150);
  EXPECT_EQ(profile.GetInt("CutSpecify", "Column0", 0), 70);
  EXPECT_EQ(profile.GetInt("CutSpecify", "Column3", 0), 90);
  CutSpecificationForm next = f.Form();
  next.LoadWidths(profile);
  EXPECT_EQ(next.columnWidths[0], 150);
  EXPECT_EQ(next.columnWidths[3], 90);
}

TEST(CutSpecificationForm, RowsMoveWithinTheList) {
  Fixture f{};
  CutSpecificationForm form = f.Form();
  const auto names = [&form] {
    std::string text;
    for (const CutSpecRow& row : form.ShownRows()) text += row.name;
    return text;
  };
  EXPECT_FALSE(form.UpDownEnabled());
  EXPECT_FALSE(form.MoveSelected(1));
  form.Select(0);
  EXPECT_TRUE(form.UpDownEnabled());
  EXPECT_FALSE(form.MoveSelected(-1));
  EXPECT_EQ(names(), "ABC");
  EXPECT_EQ(form.UpDownPosition(), std::size_t{0});
  form.Select(2);
  EXPECT_FALSE(form.MoveSelected(1));
  EXPECT_EQ(names(), "ABC");
  ASSERT_TRUE(form.MoveSelected(-1));
  EXPECT_EQ(names(), "ACB");
  EXPECT_EQ(form.UpDownPosition(), std::size_t{1});
  ASSERT_TRUE(form.MoveSelected(-1));
  EXPECT_EQ(names(), "CAB");
  // Keys travel with their rows: the order is the cutting order, the key the layer.
  EXPECT_EQ(form.Result().layerRows[0].key, 2);
  form.Select(7);
  EXPECT_FALSE(form.UpDownEnabled());
  // Showing the rows again (another method, the media list closed) drops the selection.
  form.Select(1);
  form.Refresh();
  EXPECT_FALSE(form.SelectedRow().has_value());
}

}  // namespace
}  // namespace morvik
