// A drawing's way through Morvik's files: DXF in, sorted, saved as CUT, read back whole, and
// saved again to the same bytes.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/drawing_by_hand.h"
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "files/cut_file.h"
#include "files/object_records.h"
#include "files/tag_stream.h"
#include "prefs/preferences.h"
#include "scripted_prompts.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lets two objects of whatever kind be compared through the record they would be saved as. Fields
// outside the record go unnoticed, so the bounds get a check of their own.
std::string ObjectBytes(const CutObject& object) {
  TagStream out;
  out.OpenMemoryForWrite();
  WriteObjectRecord(out, object);
  return out.Buffer();
}

TEST(RoundTrip, DxfToCutAndBackGivesEveryFieldAndTheSameBytes) {
  // The process id keeps test processes running at the same time out of one another's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("morvik_round_trip_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  Preferences preferences;
  preferences.stepSize = 2;
  test::ScriptedPrompts prompts;
  NullProgress progress;
  LoadControl control(progress);
  // The sorter gets a function, not a number, and the function refers to preferences, which must
  // therefore outlive it.
  DriverDocumentSorter sorter([&] { return preferences.StepMicrometres(); });
  DrawingDocument document(preferences, prompts, progress, sorter);
  ASSERT_TRUE(document.Open(std::string(MORVIK_SAMPLES) + "/shop-sign.dxf"));
  ASSERT_GT(document.Settings().cutOrder.GroupCount(), 0u);
  // An edit, so that the removed group and a split order travel too.
  CutOrder order = document.Settings().cutOrder;
  order.RemoveObject(8);
  document.SetCutOrder(order);
  // Marks the same object in the drawing that was just taken out of the order, so both records of
  // the removal agree in the file.
  DrawingByHand(document, kChangeOrder)->At(8).deleted = 1;
  const fs::path first = folder / "sign.cut";
  ASSERT_TRUE(document.Save(first.string()));

  LayerList layers;
  CutObjectList objects;
  DocumentSettings settings;
  ASSERT_EQ(LoadCut(first.string(), layers, objects, settings, control), FileResult::Ok);
  EXPECT_EQ(layers.Records(), document.Layers().Records());
  EXPECT_EQ(objects.extMin, document.Objects().extMin);
  EXPECT_EQ(objects.extMax, document.Objects().extMax);
  EXPECT_EQ(objects.limMin, document.Objects().limMin);
  EXPECT_EQ(objects.limMax, document.Objects().limMax);
  ASSERT_EQ(objects.Count(), document.Objects().Count());
  for (std::size_t n = 0; n < objects.Count(); ++n) {
    EXPECT_EQ(ObjectBytes(objects.At(n)), ObjectBytes(document.Objects().At(n))) << n;
    EXPECT_EQ(objects.At(n).bounds, document.Objects().At(n).bounds) << n;
  }
  DocumentSettings expected = document.Settings();
  // The selection is not stored, so a loaded group has 0 here whatever the document has.
  for (CutGroup& group : expected.cutOrder.groups) group.selected = 0;
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(settings.cutOrder.removed.items.size(), 1u);

  const fs::path second = folder / "again.cut";
  // Saves what was read, not the document, so a value lost or altered in loading would show up as
  // a different byte.
  ASSERT_EQ(SaveCut(second.string(), layers, objects, settings, progress), FileResult::Ok);
  EXPECT_EQ(ReadFile(second), ReadFile(first));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace morvik
