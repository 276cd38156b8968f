// CUT files: exact bytes, a golden drawing with every record, the readers' tolerance for item
// order and headers, the result codes, and saves that never cost the file saved before.
#include "files/cut_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "../support/every_kind.h"
#include "../support/recording_progress.h"
#include "files/object_records.h"
#include "files/tag_stream.h"
#include "model/load_control.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// The three parts a CUT file is saved from and loaded into, kept together so that a test can pass
// them as one.
struct Drawing {
  LayerList layers;
  CutObjectList objects;
  DocumentSettings settings;
};

// A file that cannot be opened reads as empty, so a missing golden file shows up as a difference
// in bytes.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Removes the folder and its contents when the test leaves its scope, also after a failed ASSERT.
// The path depends on the process alone, so two of these alive at once would share one folder.
struct TempFolder {
  TempFolder()
      : path(fs::temp_directory_path() / ("morvik_cut_file_test_" + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~TempFolder() { fs::remove_all(path); }
  fs::path path;
};

// Uses EXPECT because ASSERT needs a function returning void. After a failed save the caller still
// gets whatever the path holds.
std::string Saved(const Drawing& d, const fs::path& path) {
  NullProgress progress;
  EXPECT_EQ(SaveCut(path.string(), d.layers, d.objects, d.settings, progress), FileResult::Ok);
  return ReadFile(path);
}

// Reads straight from memory, so a test can try a damaged copy at every length without writing a
// file for it.
FileResult LoadBytes(const std::string& bytes, Drawing& d, LoadControl& control) {
  return LoadCutFromMemory(bytes.data(), bytes.size(), "t.cut", d.layers, d.objects, d.settings,
                           control);
}

// For loads that are not meant to be cancelled; the control lasts just for this call.
FileResult LoadBytes(const std::string& bytes, Drawing& d) {
  LoadControl control;
  return LoadBytes(bytes, d, control);
}

// Every record with values other than the defaults: two layers, every kind, a two-pass
// cutSpecification, a tiled layout, sort settings, an edited order with deleted objects.
Drawing RichDrawing() {
  // The bytes of this drawing are held against every_record.cut, so changing a value here, or an
  // object in EveryKind, also changes what that file must contain. The job and travel options stay
  // at their defaults, which keeps their records out of it.
  Drawing d;
  d.layers.Append({"Outline", 5, 0xFF0000u, 1});
  d.layers.Append({"Lettering", 1, 0x0000FFu, 0});
  // The objects are moved out of the returned collection, which the loop keeps alive until it
  // ends.
  for (auto& object : test::EveryKind()) d.objects.Append(std::move(object));
  d.objects.extMin = {-3, -10};
  d.objects.extMax = {120, 60};
  d.objects.limMin = {0, 0};
  d.objects.limMax = {420, 297};
  CutSpecification& cutSpec = d.settings.cutSpecification;
  cutSpec.cutMethod = kCutMethodLayer;
  cutSpec.defaultSettingName = "Vinyl";
  cutSpec.layerRows.push_back(CutSpecRow{0, "Outline", 0, 1, {"Vinyl", "Kiss cut"}});
  cutSpec.layerRows.push_back(CutSpecRow{1, "Lettering", 0, 0, {"Vinyl", " "}});
  OutputSettings& out = d.settings.outputSettings;
  out.printerName = "Cutter A";
  out.driverName = "KORVANTA Cutting Plotter";
  out.copies = 3;
  out.scalePercent = 150;
  out.rotation = 90;
  out.cutFrameOn = true;
  out.cutFrameDistance = 5;
  out.tilingOn = true;
  out.firstPage = 2;
  // A negative value, to check that the sign survives being stored; the round trip below looks at
  // it separately.
  out.lastPage = -1;
  out.overlap = 20;
  d.settings.sortSettings = SortSettings{3, 10, 2, 100};
  CutOrder& order = d.settings.cutOrder;
  // The second group is marked as selected. The mark is not stored, so tests comparing loaded
  // settings first clear it in what they expect.
  order.groups = {CutGroup{0, {CutItem{2, 1, 0, 0}, CutItem{0, 0, 1, 1}}},
                  CutGroup{1, {CutItem{5, 0, 0, 0}}}};
  order.removed.items = {CutItem{4, 0, 0, 0}};
  return d;
}

TEST(CutFile, LayerListBytesAfterTheHeader) {
  Drawing d;
  d.layers.Append({"0", 7, 0, 1});
  auto line = std::make_unique<Line>();
  line->end = {1, 1};
  d.objects.Append(std::move(line));
  TempFolder folder;
  const std::string bytes = Saved(d, folder.path / "one.cut");
  // Must stop the test here when the file is too short, since substr throws if its start lies
  // beyond the end.
  ASSERT_GT(bytes.size(), 128u + 37u + 4u);
  EXPECT_EQ(bytes.substr(0, 128), CutFileHeader());
  EXPECT_EQ(bytes.substr(0, 16), "KORVANTA CUTTING");
  const unsigned char expected[] = {0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x03, 0x01, 0x01, 0x00,
                                    0x00, 0x00, 0x00, 0x02, 0x00, 0x04, 0x01, 0x02, 0x05, 0x01,
                                    0x30, 0x02, 0x02, 0x03, 0x01, 0x07, 0x00, 0x00, 0x00, 0x03,
                                    0x02, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x02, 0x01,
                                    0x01, 0x01, 0x00, 0x03, 0x00, 0x05};
  // The length is given explicitly because the bytes contain zeros, at which a string built from a
  // bare pointer would end.
  EXPECT_EQ(bytes.substr(128, sizeof expected),
            std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(CutFile, RichDrawingMatchesGoldenAndReadsBackWhole) {
  const Drawing original = RichDrawing();
  TempFolder folder;
  const std::string bytes = Saved(original, folder.path / "rich.cut");
  const std::string golden = std::string(MORVIK_TEST_DATA) + "/every_record.cut";
  // On a difference the new bytes are put beside the golden file, which itself is left alone, and
  // the failure is recorded without ending the test. The reading back below is still checked.
  if (bytes != ReadFile(golden)) {
    std::ofstream(golden + ".out", std::ios::binary) << bytes;
    ADD_FAILURE() << "CUT bytes differ from " << golden << "; new bytes in " << golden << ".out";
  }
  Drawing loaded;
  ASSERT_EQ(LoadBytes(bytes, loaded), FileResult::Ok);
  EXPECT_EQ(loaded.layers.Records(), original.layers.Records());
  ASSERT_EQ(loaded.objects.Count(), original.objects.Count());
  EXPECT_EQ(loaded.objects.extMin, original.objects.extMin);
  EXPECT_EQ(loaded.objects.limMax, original.objects.limMax);
  // Bounds are checked object by object here; the objects' other fields are covered by saving
  // again and comparing the bytes.
  for (std::size_t n = 0; n < loaded.objects.Count(); ++n) {
    EXPECT_EQ(loaded.objects.At(n).bounds, original.objects.At(n).bounds) << n;
  }
  // Everything but the groups' selection marks, which are not stored.
  DocumentSettings expected = original.settings;
  for (CutGroup& g : expected.cutOrder.groups) g.selected = 0;
  EXPECT_EQ(loaded.settings, expected);
  EXPECT_EQ(loaded.settings.outputSettings.lastPage, -1);
  // And the same bytes once more.
  EXPECT_EQ(Saved(loaded, folder.path / "again.cut"), bytes);
}

// Builds a file by hand: any header, the layer record given, one line, no settings items.
std::string HandMadeFile(const std::string& header, const std::string& layerRecord) {
  TagStream out;
  out.OpenMemoryForWrite();
  out.WriteRaw(header.data(), header.size());
  // A group tag's last argument is the number of items directly in it. Group 256 has one, the
  // count of layers; the layer record that follows is a group of its own.
  out.WriteTag(256, kTagGroup, 1);
  out.WriteTag(257, kTagU32, 1);
  out.WriteI32(1);
  out.WriteRaw(layerRecord.data(), layerRecord.size());
  out.WriteTag(768, kTagGroup, 1);
  out.WriteTag(769, kTagU32, 1);
  out.WriteI32(1);
  Line line;
  line.end = {3, 4};
  WriteObjectRecord(out, line);
  out.WriteTag(1536, kTagGroup, 0);
  return out.Buffer();
}

// Writes one layer record with its four items forwards or backwards. Both ways go through the same
// small functions, so the two results differ in order and in nothing else.
std::string LayerItems(bool reversed) {
  TagStream out;
  out.OpenMemoryForWrite();
  out.WriteTag(512, kTagGroup, 4);
  auto name = [&] { out.WriteTextItem(513, "Cut"); };
  auto index = [&] {
    out.WriteTag(514, kTagU32, 1);
    out.WriteI32(3);
  };
  auto colour = [&] {
    out.WriteTag(515, kTagU32, 1);
    out.WriteI32(0x00FF00);
  };
  auto on = [&] {
    out.WriteTag(516, kTagByte, 1);
    out.WriteByte(0);
  };
  if (reversed) {
    on();
    colour();
    index();
    name();
  } else {
    name();
    index();
    colour();
    on();
  }
  return out.Buffer();
}

TEST(CutFile, ReadersTakeItemsInAnyOrderAndAnyHeader) {
  Drawing inOrder;
  Drawing reversed;
  ASSERT_EQ(LoadBytes(HandMadeFile(CutFileHeader(), LayerItems(false)), inOrder), FileResult::Ok);
  // The header is all zeros but still 128 bytes long: its content does not matter to the reader,
  // its length does.
  ASSERT_EQ(LoadBytes(HandMadeFile(std::string(128, '\0'), LayerItems(true)), reversed),
            FileResult::Ok);
  EXPECT_EQ(reversed.layers.Records(), inOrder.layers.Records());
  // Comparing the two layers with each other would also succeed if both had lost the same item, so
  // one is held against fixed values.
  EXPECT_EQ(*reversed.layers.At(0), (LayerRecord{"Cut", 3, 0x00FF00, 0}));
  // Missing settings records keep their defaults.
  EXPECT_EQ(reversed.settings, DocumentSettings{});
  // The line runs from the default start 0,0 to 3,4, which gives exactly these bounds.
  EXPECT_EQ(reversed.objects.At(0).bounds, (Bounds{0, 0, 3, 4}));
}

TEST(CutFile, DamagedFilesAreInvalidContents) {
  TempFolder folder;
  const std::string good = Saved(RichDrawing(), folder.path / "good.cut");
  std::string zeroLayers = good;
  // After the header come two tags of four bytes, so the number begins at byte 8, lowest byte
  // first. The count is 2 here, and clearing that one byte makes it 0.
  zeroLayers[128 + 8] = 0;  // the layer count
  std::string emptyName = HandMadeFile(CutFileHeader(), [] {
    TagStream out;
    out.OpenMemoryForWrite();
    out.WriteTag(512, kTagGroup, 1);
    // A text item of length 0 is complete with its tag; no bytes follow.
    out.WriteTag(513, kTagText, 0);
    return out.Buffer();
  }());
  // The first item's object number raised beyond the objects the file holds.
  std::string badIndex = good;
  // The length 8 is needed because the first byte is zero. The text covers two tags of four bytes,
  // so the number to change starts right behind it.
  const std::string itemTag("\x00\x0D\x00\x04\x01\x0D\x03\x01", 8);
  const auto at = badIndex.find(itemTag);
  // Without this check a failed search would go unnoticed: npos plus 8 wraps round to 7, and the
  // next line would change a byte of the header.
  ASSERT_NE(at, std::string::npos);
  badIndex[at + 8] = 99;
  // Finite objects, but extents that no layout can place.
  Drawing nanDrawing = RichDrawing();
  // Saving such extents succeeds, as Saved expects Ok, so it is the reader that has to refuse
  // them.
  nanDrawing.objects.extMin.x = std::numeric_limits<double>::quiet_NaN();
  const std::string nanExtents = Saved(nanDrawing, folder.path / "nan.cut");
  Drawing infDrawing = RichDrawing();
  infDrawing.objects.extMax.y = std::numeric_limits<double>::infinity();
  const std::string infiniteExtents = Saved(infDrawing, folder.path / "inf.cut");
  struct Case {
    const char* what;
    std::string bytes;
  } const cases[] = {
      {"no layers", zeroLayers},
      {"a layer name of length 0", emptyName},
      {"stops inside an object", good.substr(0, 128 + 120)},
      {"stops inside the settings", good.substr(0, good.size() - 3)},
      {"an order naming a missing object", badIndex},
      {"only a header", good.substr(0, 128)},
      {"extents not a number", nanExtents},
      {"extents infinite", infiniteExtents},
  };
  for (const Case& c : cases) {
    // A new drawing for each case, so that nothing left by one load can affect the next.
    Drawing d;
    EXPECT_EQ(LoadBytes(c.bytes, d), FileResult::InvalidContents) << c.what;
  }
}

TEST(CutFile, ResultsOfTheFileSystemAndCancel) {
  TempFolder folder;
  Drawing d;
  NullProgress progress;
  LoadControl control(progress);
  EXPECT_EQ(
      LoadCut((folder.path / "missing.cut").string(), d.layers, d.objects, d.settings, control),
      FileResult::FileNotFound);
  const std::string bytes = Saved(RichDrawing(), folder.path / "rich.cut");
  LoadControl cancelledTask;
  // Cancelled before the load begins, with bytes that would otherwise load, so the result can come
  // from the cancel alone.
  cancelledTask.Cancel();
  Drawing cancelled;
  EXPECT_EQ(LoadBytes(bytes, cancelled, cancelledTask), FileResult::Cancelled);
  // The folder named no was not made, and saving does not make it: the result is CannotCreate.
  EXPECT_EQ(SaveCut((folder.path / "no" / "folder.cut").string(), d.layers, d.objects, d.settings,
                    progress),
            FileResult::CannotCreate);
}

// Escape while the object records are read: the reader tests its task before every record.
TEST(CutFile, ACancelAmongTheObjectRecordsStopsTheLoad) {
  TempFolder folder;
  const std::string bytes = Saved(RichDrawing(), folder.path / "rich.cut");
  // Counts the pumps and cancels at the second. Pump and control need each other, so task is
  // filled in once the control exists and must be set before the load starts.
  struct CancelOnSecondPump : EventPump {
    LoadControl* task = nullptr;
    int calls = 0;
    void Pump() override {
      if (++calls == 2) task->Cancel();  // the first pump is the layers'
    }
  } pump;
  NullProgress progress;
  LoadControl control(progress, &pump);
  pump.task = &control;
  Drawing d;
  EXPECT_EQ(LoadBytes(bytes, d, control), FileResult::Cancelled);
  // Exactly 2 means the reader stopped at once after the cancel; a third pump would mean it had
  // gone on to another record.
  EXPECT_EQ(pump.calls, 2);
  // Objects read before the cancel are not handed over: the caller's list stays empty.
  EXPECT_EQ(d.objects.Count(), 0u);
}

TEST(CutFile, AFailedSaveKeepsTheFileSavedBefore) {
  TempFolder folder;
  const fs::path target = folder.path / "work.cut";
  const std::string before = Saved(RichDrawing(), target);
  // A directory in the target's place is refused before anything is written.
  const fs::path blocked = folder.path / "blocked.cut";
  // The inner folder gives the blocked one some content, whose survival is checked after the
  // refused save.
  fs::create_directories(blocked / "inside");
  const Drawing d = RichDrawing();
  NullProgress progress;
  std::string reason;
  EXPECT_EQ(SaveCut(blocked.string(), d.layers, d.objects, d.settings, progress, reason),
            FileResult::CannotCreate);
  EXPECT_EQ(reason, "Cannot write \"" + blocked.string() + "\": it is a folder");
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  EXPECT_EQ(ReadFile(target), before);
  // No half-written temporary file stays behind.
  for (const auto& entry : fs::directory_iterator(folder.path)) {
    // A leading dot is the mark by which this check recognises a temporary file.
    EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
  }
}

TEST(CutFile, AWriteFailingHalfWayKeepsTheFileSavedBefore) {
  TempFolder folder;
  const fs::path target = folder.path / "work.cut";
  const std::string before = Saved(RichDrawing(), target);
  Drawing changed = RichDrawing();
  // Makes the new content differ from the old. If both were equal, a file wrongly replaced would
  // look the same as one that was kept.
  changed.settings.sortSettings.spacing = 1;
  NullProgress progress;
  // Three moments of failure: before the first byte, one byte past the 128-byte header, and well
  // into the records.
  for (const std::int64_t failAt : {std::int64_t{0}, std::int64_t{129}, std::int64_t{900}}) {
    EXPECT_EQ(SaveCut(target.string(), changed.layers, changed.objects, changed.settings, progress,
                      [failAt](std::int64_t written) { return written >= failAt; }),
              FileResult::CannotWrite)
        << failAt;
    EXPECT_EQ(ReadFile(target), before) << failAt;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder.path)) {
      ++files;
      EXPECT_EQ(entry.path(), target);
    }
    // One file, together with the path check in the loop, rules out both a leftover temporary file
    // and a lost target.
    EXPECT_EQ(files, 1u);
  }
}

// Large enough that the stream's buffer fills many times over and the load shares the
// bounds among threads.
TEST(CutFile, ALargeDrawingRoundTripsWithEachObjectsOwnBounds) {
  Drawing big;
  big.layers.Append({"0", 7, 0, 1});
  // Whole sets of kinds are added, so the final count may lie somewhat above 30000.
  while (big.objects.Count() < 30000) {
    for (auto& object : test::EveryKind()) big.objects.Append(std::move(object));
  }
  big.objects.extMax = {500, 500};
  TempFolder folder;
  const fs::path path = folder.path / "big.cut";
  const std::string bytes = Saved(big, path);
  Drawing loaded;
  NullProgress progress;
  LoadControl control(progress);
  ASSERT_EQ(LoadCut(path.string(), loaded.layers, loaded.objects, loaded.settings, control),
            FileResult::Ok);
  ASSERT_EQ(loaded.objects.Count(), big.objects.Count());
  for (std::size_t n = 0; n < loaded.objects.Count(); ++n) {
    CutObject& object = loaded.objects.At(n);
    // Copied first because RecalcBounds overwrites the field. Working the bounds out again from
    // the object itself shows up bounds that ended at the wrong object.
    const Bounds fromLoad = object.bounds;
    object.RecalcBounds();
    ASSERT_EQ(fromLoad, object.bounds) << n;
  }
  EXPECT_EQ(Saved(loaded, folder.path / "again.cut"), bytes);
  // A write failing long after the first buffer was handed to the file.
  EXPECT_EQ(SaveCut(path.string(), loaded.layers, loaded.objects, loaded.settings, progress,
                    [&](std::int64_t written) { return written >= std::int64_t{700000}; }),
            FileResult::CannotWrite);
  EXPECT_EQ(ReadFile(path), bytes);
}

TEST(CutFile, TruncatedAtAnyRecordBoundaryIsInvalid) {
  TempFolder folder;
  const std::string bytes = Saved(RichDrawing(), folder.path / "rich.cut");
  // Every cut shorter than the whole file, at every tag boundary and in between.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    Drawing d;
    ASSERT_EQ(LoadBytes(bytes.substr(0, size), d), FileResult::InvalidContents) << size;
  }
}

TEST(CutFile, JobOptionsFollowTheBundleOnlyWhenSetAndRoundTrip) {
  TempFolder folder;
  const std::string golden = ReadFile(std::string(MORVIK_TEST_DATA) + "/every_record.cut");
  // Today's file: every option off, and saved again to the same bytes.
  Drawing today;
  ASSERT_EQ(LoadBytes(golden, today), FileResult::Ok);
  EXPECT_FALSE(today.settings.outputSettings.HasJobOptions());
  EXPECT_EQ(today.settings.outputSettings, OutputSettings(today.settings.outputSettings));
  EXPECT_FALSE(today.settings.outputSettings.overcutOn);
  EXPECT_FALSE(today.settings.outputSettings.weedBorderOn);
  EXPECT_FALSE(today.settings.outputSettings.weedLinesOn);
  EXPECT_EQ(Saved(today, folder.path / "today.cut"), golden);

  Drawing d = RichDrawing();
  OutputSettings& o = d.settings.outputSettings;
  o.overcutOn = true;
  o.overcutLength = 0.75;
  o.weedBorderOn = true;
  o.weedBorderDistance = 4.5;
  // One option being on is enough for the whole record to be written, so this one appears in it as
  // byte 0 and its two lengths are kept.
  o.weedLinesOn = false;  // off, with its own values kept
  o.weedLineSpacing = 80;
  o.weedClearance = 1.25;
  const std::string bytes = Saved(d, folder.path / "options.cut");
  // The file of today, then the record: 3584 (group of 7), a byte, a real, ... in order.
  ASSERT_GT(bytes.size(), golden.size());
  // The older part of the file must be unchanged to the last byte; the options are added behind
  // it.
  EXPECT_EQ(bytes.substr(0, golden.size()), golden);
  TagStream record;
  record.OpenMemoryForWrite();
  record.WriteTag(3584, kTagGroup, 7);
  record.WriteTag(3585, kTagByte, 1);
  record.WriteByte(1);
  record.WriteTag(3586, kTagDouble, 1);
  record.WriteDouble(0.75);
  record.WriteTag(3587, kTagByte, 1);
  record.WriteByte(1);
  record.WriteTag(3588, kTagDouble, 1);
  record.WriteDouble(4.5);
  record.WriteTag(3589, kTagByte, 1);
  record.WriteByte(0);
  record.WriteTag(3590, kTagDouble, 1);
  record.WriteDouble(80);
  record.WriteTag(3591, kTagDouble, 1);
  record.WriteDouble(1.25);
  // Compares everything after the bundle, so an extra byte behind the record would also be found.
  EXPECT_EQ(bytes.substr(golden.size()), record.Buffer());

  Drawing back;
  ASSERT_EQ(LoadBytes(bytes, back), FileResult::Ok);
  DocumentSettings expected = d.settings;
  for (CutGroup& g : expected.cutOrder.groups) g.selected = 0;
  EXPECT_EQ(back.settings, expected);
  EXPECT_EQ(Saved(back, folder.path / "again.cut"), bytes);

  // Items a later writer adds to the record are passed over.
  TagStream later;
  later.OpenMemoryForWrite();
  // The known item 3585 stands between two unknown ones, so it is found only if the text before it
  // is skipped by its right length. Item 3598 has two values, so skipping must go by the count in
  // the tag.
  later.WriteTag(3584, kTagGroup, 3);
  later.WriteTextItem(3599, "later");
  later.WriteTag(3585, kTagByte, 1);
  later.WriteByte(1);
  later.WriteTag(3598, kTagDouble, 2);
  later.WriteDouble(1);
  later.WriteDouble(2);
  Drawing withLater;
  ASSERT_EQ(LoadBytes(golden + later.Buffer(), withLater), FileResult::Ok);
  EXPECT_TRUE(withLater.settings.outputSettings.overcutOn);
  // The length item is absent from this record, so the field keeps its default although the option
  // is on.
  EXPECT_EQ(withLater.settings.outputSettings.overcutLength, OutputSettings{}.overcutLength);

  // What follows the bundle and is no record this reader knows is left unread, as a reader
  // from before the options leaves this record: the drawing opens with every option off.
  for (const std::string& after : {std::string("\x01\x0F\x00\x02" "abcdefgh"), std::string("xy")}) {
    Drawing other;
    ASSERT_EQ(LoadBytes(golden + after, other), FileResult::Ok);
    EXPECT_FALSE(other.settings.outputSettings.HasJobOptions());
  }

  // A broken record is an error in the file: cut short, or a length that is no number.
  for (std::size_t size = golden.size() + 4; size < bytes.size(); ++size) {
    Drawing cut;
    EXPECT_EQ(LoadBytes(bytes.substr(0, size), cut), FileResult::InvalidContents) << size;
  }
  TagStream nan;
  nan.OpenMemoryForWrite();
  // The record is well formed and holds a single item, so the refusal can come from nothing but
  // the value.
  nan.WriteTag(3584, kTagGroup, 1);
  nan.WriteTag(3588, kTagDouble, 1);
  nan.WriteDouble(std::numeric_limits<double>::quiet_NaN());
  Drawing broken;
  EXPECT_EQ(LoadBytes(golden + nan.Buffer(), broken), FileResult::InvalidContents);
}

TEST(CutFile, TravelSearchOptionsFollowTheBundleOnlyWhenSetAndRoundTrip) {
  TempFolder folder;
  const std::string golden = ReadFile(std::string(MORVIK_TEST_DATA) + "/every_record.cut");
  Drawing today;
  ASSERT_EQ(LoadBytes(golden, today), FileResult::Ok);
  EXPECT_EQ(today.settings.sortSettings.optimiseTravel, 0);
  // The default is 2, which is why the test stores 7 below: a value that was not read would be
  // seen.
  EXPECT_EQ(today.settings.sortSettings.travelSeconds, 2);

  Drawing d = RichDrawing();
  d.settings.sortSettings.optimiseTravel = 1;
  d.settings.sortSettings.travelSeconds = 7;
  // Also turns on a job option, so that both optional records are written and their order in the
  // file is fixed by the test.
  d.settings.outputSettings.overcutOn = true;
  const std::string bytes = Saved(d, folder.path / "travel.cut");
  // After the bundle and the job options: 3840 (group of 2), 3841 on, 3842 the seconds.
  TagStream record;
  record.OpenMemoryForWrite();
  record.WriteTag(3840, kTagGroup, 2);
  record.WriteTag(3841, kTagByte, 1);
  record.WriteByte(1);
  record.WriteTag(3842, kTagByte, 1);
  record.WriteByte(7);
  // The start of the tail is found by subtraction, which would wrap to a huge number if the file
  // were shorter than the record.
  ASSERT_GT(bytes.size(), record.Buffer().size());
  // Comparing the tail shows that the travel record comes last, behind the job options.
  EXPECT_EQ(bytes.substr(bytes.size() - record.Buffer().size()), record.Buffer());
  Drawing back;
  ASSERT_EQ(LoadBytes(bytes, back), FileResult::Ok);
  DocumentSettings expected = d.settings;
  for (CutGroup& g : expected.cutOrder.groups) g.selected = 0;
  EXPECT_EQ(back.settings, expected);
  EXPECT_EQ(Saved(back, folder.path / "again.cut"), bytes);

  // Alone, before the job options, or with items a later writer adds: read all the same.
  TagStream job;
  job.OpenMemoryForWrite();
  job.WriteTag(3584, kTagGroup, 1);
  job.WriteTag(3585, kTagByte, 1);
  job.WriteByte(1);
  TagStream later;
  later.OpenMemoryForWrite();
  later.WriteTag(3840, kTagGroup, 2);
  later.WriteTextItem(3850, "later");
  later.WriteTag(3841, kTagByte, 1);
  later.WriteByte(1);
  // The three tails are the record alone, the record before the job options, and a record with an
  // unknown item before them.
  for (const std::string& after : {record.Buffer(), record.Buffer() + job.Buffer(),
                                   later.Buffer() + job.Buffer()}) {
    Drawing other;
    ASSERT_EQ(LoadBytes(golden + after, other), FileResult::Ok);
    EXPECT_EQ(other.settings.sortSettings.optimiseTravel, 1);
    // The length tells whether job options follow. The record has 14 bytes, so alone it is not
    // longer than itself and overcut must be off; with the 9 bytes of job options it is 23, and
    // overcut must be on.
    EXPECT_EQ(other.settings.outputSettings.overcutOn, after.size() > record.Buffer().size());
  }
  // Cut short inside the record: an error in the file, the file's drawing not taken.
  for (std::size_t size = bytes.size() - record.Buffer().size() + 4; size < bytes.size(); ++size) {
    Drawing cut;
    EXPECT_EQ(LoadBytes(bytes.substr(0, size), cut), FileResult::InvalidContents) << size;
  }
}

TEST(CutFile, ProgressOfASave) {
  test::RecordingProgress progress;
  TempFolder folder;
  const Drawing d = RichDrawing();
  ASSERT_EQ(SaveCut((folder.path / "sign.cut").string(), d.layers, d.objects, d.settings, progress),
            FileResult::Ok);
  // The message names the file without its folder.
  EXPECT_EQ(progress.message, "Writing -  sign.cut");
  EXPECT_EQ(progress.maximum, 6);
  // As many steps as announced, so the display reaches its end exactly; it must also be closed
  // afterwards.
  EXPECT_EQ(progress.steps, 6);
  EXPECT_TRUE(progress.ended);
}

}  // namespace
}  // namespace morvik
