// The one load of a drawing by its extension, which the document and the command line share.
#include "files/drawing_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/load_control.h"

namespace morvik {
namespace {

// Holds the directory without a trailing slash, so each path appended to it starts with one. Being
// a std::string, it also lets + join it to a literal.
const std::string kData = MORVIK_TEST_DATA;

// Only what follows the last dot of the file name counts: "a.dxf.bak" is Unsupported,
// "dir.cut/a.DXF" is Dxf despite its directory, and a bare "cut" has no extension at all.
TEST(DrawingFiles, TheExtensionInAnyCaseTellsTheKind) {
  const struct {
    const char* path;
    DrawingKind kind;
  } cases[] = {
      {"a.dxf", DrawingKind::Dxf},       {"dir.cut/a.DXF", DrawingKind::Dxf},
      {"a.Svg", DrawingKind::Svg},       {"a.plt", DrawingKind::Hpgl},
      {"a.HPGL", DrawingKind::Hpgl},     {"a.hpg", DrawingKind::Hpgl},
      {"a.hgl", DrawingKind::Hpgl},      {"a.cut", DrawingKind::Cut},
      {"a.CUT", DrawingKind::Cut},       {"a.txt", DrawingKind::Unsupported},
      {"cut", DrawingKind::Unsupported}, {"a.dxf.bak", DrawingKind::Unsupported},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawingKindOf(c.path), c.kind) << c.path;
}

// Only a CUT file brings settings and a cutting order; an import leaves them as they were.
TEST(DrawingFiles, EachKindIsReadByItsReaderAndOnlyACutFileSetsTheSettings) {
  const struct {
    std::string path;
    DrawingKind kind;
    bool setsSettings;
  } cases[] = {
      {kData + "/left_out.dxf", DrawingKind::Dxf, false},
      {kData + "/svg/shapes.svg", DrawingKind::Svg, false},
      {kData + "/hpgl/shapes.plt", DrawingKind::Hpgl, false},
      {kData + "/every_record.cut", DrawingKind::Cut, true},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so objects from one file cannot satisfy the count check of the next.
    LayerList layers;
    CutObjectList objects;
    DocumentSettings settings;
    // A marker set before the load: still 7 afterwards means the settings were left alone. The CUT
    // test file must therefore hold a copy count other than 7.
    settings.outputSettings.copies = 7;
    LoadControl control;
    ImportNotes notes;
    const DrawingLoad load = LoadDrawing(c.path, layers, objects, settings, control, &notes);
    EXPECT_EQ(load.kind, c.kind) << c.path;
    EXPECT_EQ(load.result, FileResult::Ok) << c.path;
    EXPECT_GT(objects.Count(), 0u) << c.path;
    // Checks both directions: an import that changes the marker fails, and so does a CUT load that
    // leaves it at 7.
    EXPECT_EQ(settings.outputSettings.copies != 7, c.setsSettings) << c.path;
  }
}

TEST(DrawingFiles, AnUnknownExtensionReadsNothing) {
  LayerList layers;
  CutObjectList objects;
  DocumentSettings settings;
  LoadControl control;
  // A real CUT file under another name: the name decides, not the contents.
  const std::filesystem::path copy =
      std::filesystem::path(::testing::TempDir()) / "drawing_files_every_record.txt";
  // Without overwrite_existing, a copy left behind by an aborted run would make copy_file throw.
  std::filesystem::copy_file(kData + "/every_record.cut", copy,
                             std::filesystem::copy_options::overwrite_existing);
  const DrawingLoad load = LoadDrawing(copy.string(), layers, objects, settings, control, nullptr);
  EXPECT_EQ(load.kind, DrawingKind::Unsupported);
  EXPECT_EQ(load.result, FileResult::FileError);
  EXPECT_EQ(objects.Count(), 0u);
  EXPECT_EQ(layers.Count(), 0u);
  // Reached even when a check above fails, since EXPECT_EQ does not leave the test.
  std::filesystem::remove(copy);
}

}  // namespace
}  // namespace morvik
