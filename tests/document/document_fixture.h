// A document over scripted prompts, a layer sorter and a scratch folder, with a sample drawing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../support/drawing_by_hand.h"
#include "../support/dxf_text.h"
#include "document/drawing_document.h"
#include "layer_sorter.h"
#include "model/progress.h"
#include "prefs/preferences.h"
#include "scripted_prompts.h"

namespace morvik::test {

// Layers "Cut" (red) and "Mark" (blue); objects 0 and 1 on "Cut", 2 and 3 on "Mark":
//   0: (0,0)-(10,0) by layer    1: (0,10)-(10,10) green
//   2: (20,0)-(30,0) by layer   3: (20,10)-(30,10) red
// The header puts the extents at (-5, 0)..(30, 12).
inline std::string SampleDxf() {
  DxfText dxf;
  dxf.Section("HEADER");
  dxf.Group(9, "$EXTMIN").Group(10, -5.0).Group(20, 0.0);
  dxf.Group(9, "$EXTMAX").Group(10, 30.0).Group(20, 12.0);
  dxf.EndSection();
  dxf.Section("TABLES").Group(0, "TABLE").Group(2, "LAYER");
  dxf.Group(0, "LAYER").Group(2, "Cut").Group(62, "1");
  dxf.Group(0, "LAYER").Group(2, "Mark").Group(62, "5");
  dxf.Group(0, "ENDTAB").EndSection();
  dxf.Section("ENTITIES");
  dxf.Line(0, 0, 10, 0, "Cut");
  dxf.Line(0, 10, 10, 10, "Cut").Group(62, "3");
  dxf.Line(20, 0, 30, 0, "Mark");
  dxf.Line(20, 10, 30, 10, "Mark").Group(62, "1");
  dxf.EndSection().Eof();
  return dxf.Text();
}

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() {
    folder =
        std::filesystem::temp_directory_path() /
        ("morvik-document-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    document = std::make_unique<DrawingDocument>(preferences, prompts, progress, sorter);
  }
  ~DocumentTest() override {
    document.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A new document on the same ports, replacing the current one; its loads pump `pump`.
  DrawingDocument& Fresh(EventPump* pump = nullptr) {
    document = std::make_unique<DrawingDocument>(preferences, prompts, progress, sorter, pump);
    return *document;
  }
  // Opens the sample drawing and forgets the prompts of the load.
  DrawingDocument& OpenSample() {
    const bool opened = document->Open(Write("sample.dxf", SampleDxf()));
    EXPECT_TRUE(opened);
    prompts.messages.clear();
    return *document;
  }

  std::filesystem::path folder;
  Preferences preferences;
  ScriptedPrompts prompts;
  NullProgress progress;
  LayerSorter sorter;
  std::unique_ptr<DrawingDocument> document;
};

}  // namespace morvik::test
