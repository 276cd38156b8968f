// The document's Output: the job with the document's title, preferences and printFileName.
#include <gtest/gtest.h>

#include <string>

#include "../document/document_fixture.h"
#include "../support/recording_queue.h"
#include "output/command_reader.h"
#include "output/layout.h"

namespace morvik {
namespace {

using DocumentOutputTest = test::DocumentTest;

TEST_F(DocumentOutputTest, OutputsWithTheDocumentsTitleStepAndCommandsAndKeepsTheFileName) {
  DrawingDocument& doc = OpenSample();
  preferences.stepSize = 1;  // 0.05 mm: 20 steps per mm
  preferences.headerCommands = "H\\41";
  OutputSettings output = doc.Settings().outputSettings;
  output.printerName = "Cutter";
  output.portName = "FILE:";
  RecomputeLayout(output);
  doc.SetOutputSettings(output);
  prompts.fileNames = {"/tmp/sign.cmd"};
  test::RecordingQueue queue;

  const OutputJobResult result = doc.Output(queue, "Morvik");
  EXPECT_EQ(result.status, OutputJobStatus::Done);
  ASSERT_EQ(queue.Delivered().size(), 1u);
  const test::RecordedDocument& d = *queue.Delivered()[0];
  EXPECT_EQ(d.name, "Morvik - sample.dxf (Page 1)");
  EXPECT_EQ(d.outputFile, std::optional<std::string>("/tmp/sign.cmd"));
  EXPECT_EQ(doc.PrintFileName(), "/tmp/sign.cmd");
  EXPECT_NE(d.writes.front().find("H!"), std::string::npos);
  // The default footer commands come before the end commands.
  EXPECT_EQ(d.writes.back(), "M0,0,&1,1,1,L0,=\x03\x03,");
  // Object 0, (0,0)-(10,0) of a drawing reaching to x = -5: 5 mm in, at 20 steps per mm.
  const BladePath path = ReadBladePath(d.Bytes());
  ASSERT_TRUE(path.Ok()) << path.error;
  bool found = false;
  for (const BladeStroke& s : path.strokes) {
    found =
        found || (s.cut && s.points.front() == Point{100, 0} && s.points.back() == Point{300, 0});
  }
  EXPECT_TRUE(found) << d.Bytes();
}

}  // namespace
}  // namespace morvik
