// The HPGL reader: a table of instructions with what each leaves in the model, units and
// scaling, pens as layers and colours, and the result codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "files/aci_palette.h"
#include "files/hpgl_reader.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/load_control.h"
#include "model/polyline.h"

namespace morvik {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in morvik itself:
// inside the unnamed namespace below, the lookup would miss it and a failed check would not show
// the message.
static void PrintTo(FileResult result, std::ostream* out) {
  *out << static_cast<int>(result) << " \"" << FileResultMessage(result) << "\"";
}

namespace {

constexpr double kEps = 1e-9;

struct Loaded {
  FileResult result = FileResult::Ok;
  LayerList layers;
  CutObjectList objects;
  ImportNotes notes;
};

// Takes the control from the caller so that a test can cancel it before the load starts. The
// reader fills the layers, objects and notes of the returned value in place.
Loaded Load(const std::string& text, LoadControl& control) {
  Loaded loaded;
  loaded.result = LoadHpglFromMemory(text.data(), text.size(), "test.plt", loaded.layers,
                                     loaded.objects, control, &loaded.notes);
  return loaded;
}

Loaded Load(const std::string& text) {
  LoadControl control;
  return Load(text, control);
}

// An object written out the way the table below states it: kind letter, then numbers.
//   P closed? x y bulge ...   C cx cy r   E cx cy majorX majorY ratio start end
std::string Describe(const CutObject& object) {
  // The longest text " %.6g" gives is about 14 characters, as in " -1.23457e+308", so 64 cannot
  // overflow.
  char buffer[64];
  std::string out;
  auto add = [&](double v) {
    // Values under 1e-9 print as 0, which drops both rounding noise, such as the 6e-17 a computed
    // cos(90 degrees) leaves, and a "-0". Six significant digits then allow exact string
    // comparison: 2 pi is written 6.28319.
    std::snprintf(buffer, sizeof buffer, " %.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
    out += buffer;
  };
  if (const auto* p = dynamic_cast<const Polyline*>(&object)) {
    // Only the lowest flag bit decides between closed and open; other bits do not show in the
    // text.
    out = p->polylineFlags & 1 ? "P closed" : "P open";
    for (const Vertex& v : p->vertices) {
      add(v.x);
      add(v.y);
      add(v.bulge);
    }
  } else if (const auto* c = dynamic_cast<const Circle*>(&object)) {
    out = "C";
    add(c->centre.x);
    add(c->centre.y);
    add(c->radius);
  } else if (const auto* e = dynamic_cast<const Ellipse*>(&object)) {
    out = "E";
    for (double v : {e->centre.x, e->centre.y, e->majorAxis.x, e->majorAxis.y, e->axisRatio,
                     e->startParam, e->endParam})
      add(v);
  } else {
    // No row of the table expects this text, so an object of another class fails the comparison
    // and shows its kind number.
    out = "kind " + std::to_string(object.Kind());
  }
  return out;
}

// Each row is a load of its own, so no pen position or scale carries over. In the SC type 1 row,
// IP spans 100 by 50 mm for 100 by 100 user units: the smaller scale, 0.5 mm a unit, serves both
// axes, the width becomes 50 mm and centring leaves 25 mm on each side, so x runs from 25 to 75.
// In the type 2 row the factors 4 and 8 turn 10,10 into 40,80 plotter units, which is 1,2 mm.
TEST(HpglReader, InstructionsUnitsAndScaling) {
  // 40 plotter units to the millimetre; tan(pi/8) = 0.414214 is the bulge of a quarter turn.
  struct Case {
    const char* name;
    // The literal in the last row is split after \x03 because a hex escape takes in every hex
    // digit that follows: with DT directly behind it, it would be read as \x3D.
    const char* text;
    // In drawing order; an empty list means the load must end in NoValidData.
    std::vector<std::string> objects;
    // Compared only in rows that draw something, as the loop leaves the others after the result
    // code.
    std::int64_t unknown = 0;
  } cases[] = {
      {"pen down draws, pen up moves",
       "IN;SP1;PU0,0;PD400,0,400,400;PU800,0;PD800,400;",
       {"P open 0 0 0 10 0 0 10 10 0", "P open 20 0 0 20 10 0"}},
      {"a run back to its start is closed",
       "SP1;PU0,0;PD400,0,400,400,0,0;",
       {"P closed 0 0 0 10 0 0 10 10 0"}},
      {"PA and PR, with spaces, a sign and decimals",
       "SP1 PA 40,40 PD PR 40 0 0 -20.5 PA 0,0",
       {"P open 1 1 0 2 1 0 2 0.4875 0 0 0 0"}},
      {"PU without pen down draws nothing; PD alone only lowers", "SP1;PA100,100;PU;PD;PU;", {}},
      {"an odd number of coordinates drops the last", "SP1;PD400,0,400;", {"P open 0 0 0 10 0 0"}},
      {"pen 0 draws nothing", "SP0;PD400,0;CI40;EA100,100;", {}},
      {"CI about the pen, drawn with the pen up; the pen stays",
       "SP1;PU400,400;CI200;PD800,400;",
       {"C 10 10 5", "P open 10 10 0 20 10 0"}},
      {"AA counter-clockwise and clockwise",
       "SP1;PU400,0;PD;AA0,0,90;AA0,0,-90;",
       {"P closed 10 0 0.414214 0 10 -0.414214"}},
      {"AR with a relative centre; a whole turn in two halves",
       "SP1;PU400,0;PD;AR-400,0,360;",
       {"P open 10 0 1 -10 0 1 10 0 0"}},
      {"AA with the pen up only moves", "SP1;PU400,0;AA0,0,90;PD0,800;", {"P open 0 10 0 0 20 0"}},
      {"EA, RA, ER and RR as outlines; the pen stays",
       "SP1;PU40,40;EA80,120;RA0,0;ER40,-40;RR-40,40;",
       {"P closed 1 1 0 2 1 0 2 3 0 1 3 0", "P closed 1 1 0 0 1 0 0 0 0 1 0 0",
        "P closed 1 1 0 2 1 0 2 0 0 1 0 0", "P closed 1 1 0 0 1 0 0 2 0 1 2 0"}},
      {"SC maps user units onto P1 and P2",
       "IP0,0,4000,2000;SC0,100,0,50;SP1;PU10,10;PD20,10;PR0,5;",
       {"P open 10 10 0 20 10 0 20 15 0"}},
      {"SC type 1 keeps the units square, centred",
       "IP0,0,4000,2000;SC0,100,0,100,1;SP1;PU0,0;PD100,0;",
       {"P open 25 0 0 75 0 0"}},
      {"SC type 2 gives units per user unit",
       "SC0,4,0,8,2;SP1;PU10,10;PD20,10;",
       {"P open 1 2 0 2 2 0"}},
      {"an uneven scale makes circles and arcs ellipses",
       "IP0,0,4000,2000;SC0,100,0,100;SP1;PU50,50;CI10;PU60,50;PD;AA50,50,90;",
       {"E 50 25 10 0 0.5 0 6.28319", "E 50 25 10 0 0.5 0 1.5708"}},
      {"SC without numbers and IN turn scaling off",
       "SC0,1,0,1;SC;SP1;PU0,0;PD40,0;IN;SP1;PD0,40;",
       {"P open 0 0 0 1 0 0", "P open 0 0 0 0 1 0"}},
      {"LB text, DT, PE, escapes and unknown instructions are skipped and counted",
       "IN;SP1;LBPU0,0;PD9,9;\x03"
       "DT*;LBmore*\x1b.B:XX1,2;PE<=abc;VS10;FS3;LT;PU0,0;PD40,0;",
       {"P open 0 0 0 1 0 0"},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded d = Load(c.text);
    if (c.objects.empty()) {
      EXPECT_EQ(d.result, FileResult::NoValidData);
      continue;
    }
    // An ASSERT ends the whole test and not just this row, so the rows after a failed load do not
    // run.
    ASSERT_EQ(d.result, FileResult::Ok);
    std::vector<std::string> objects;
    for (std::size_t i = 0; i < d.objects.Count(); ++i)
      objects.push_back(Describe(d.objects.At(i)));
    // Comparing whole vectors also catches missing, extra or reordered objects, with no index to
    // run past the end.
    EXPECT_EQ(objects, c.objects);
    EXPECT_EQ(d.notes.unknownInstructions, c.unknown);
  }
}

// Draws the four sides of a 1 mm square, selecting a pen before each. A pen change ends the run,
// so the result is four objects and not one closed polyline, and the return to pen 2 reuses its
// layer, which leaves three.
TEST(HpglReader, PensBecomeLayersAndColourNumbers) {
  const Loaded d = Load("IN;SP2;PU0,0;PD40,0;SP10;PD40,40;SP2;PD0,40;SP300;PD0,0;");
  ASSERT_EQ(d.result, FileResult::Ok);
  ASSERT_EQ(d.layers.Count(), 3u);
  EXPECT_EQ(d.layers.At(0)->name, "Pen 2");
  EXPECT_EQ(d.layers.At(1)->name, "Pen 10");
  EXPECT_EQ(d.layers.At(2)->name, "Pen 255");  // beyond the palette: the last pen
  // Layers are numbered by first use: pens 2, 10, 2 and 255 give 0, 1, 0 and 2.
  const std::int32_t layers[] = {0, 1, 0, 2};
  const std::int32_t numbers[] = {2, 10, 2, 255};
  ASSERT_EQ(d.objects.Count(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.objects.At(i).layerIndex, layers[i]);
    EXPECT_EQ(d.objects.At(i).colourNumber, numbers[i]);
    EXPECT_EQ(d.objects.At(i).colour, AciPalette[static_cast<std::size_t>(numbers[i])]);
    const LayerRecord& layer = *d.layers.At(layers[i]);
    EXPECT_EQ(layer.colourIndex, numbers[i]);
    EXPECT_EQ(layer.colour, d.objects.At(i).colour);
  }
  // No page: the limits are the extents.
  EXPECT_EQ(d.objects.limMin, d.objects.extMin);
  EXPECT_EQ(d.objects.limMax, d.objects.extMax);
  EXPECT_NEAR(d.objects.extMax.x, 1, kEps);
}

TEST(HpglReader, ResultCodes) {
  // The process id keeps test runs that overlap in time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("morvik_hpgl_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "fifo.plt").string();
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a reader
  // that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& [path, result] :
       {std::pair{(dir / "missing.plt").string(), FileResult::FileNotFound},
        std::pair{dir.string(), FileResult::FileError}, std::pair{fifo, FileResult::FileError}}) {
    SCOPED_TRACE(path);
    LayerList layers;
    CutObjectList objects;
    NullProgress progress;
    LoadControl control(progress);
    EXPECT_EQ(LoadHpgl(path, layers, objects, control), result);
  }
  std::filesystem::remove_all(dir);

  EXPECT_EQ(Load("").result, FileResult::InvalidContents);
  EXPECT_EQ(Load("\x01\x02 12345 ;;; \xff").result, FileResult::InvalidContents);
  EXPECT_EQ(Load("XX;YY;").result, FileResult::InvalidContents);  // no instruction we know
  // Known instructions that draw nothing give NoValidData, unlike the texts above, in which no
  // instruction is recognised.
  EXPECT_EQ(Load("IN;SP1;PU0,0;").result, FileResult::NoValidData);
  // 400 nines are about 1e400, beyond the largest double of about 1.8e308. In the check after this
  // one both numbers fit, but 1e20 user units at 1e300 plotter units each make 1e320.
  EXPECT_EQ(Load("SP1;PD" + std::string(400, '9') + ",0;").result, FileResult::InvalidContents);
  // Finite numbers, scaled beyond the range of a double.
  EXPECT_EQ(Load("SC0,1" + std::string(300, '0') + ",0,1,2;SP1;PD1" + std::string(20, '0') + ",0;")
                .result,
            FileResult::InvalidContents);

  // The text loaded with this control is good and would draw a 1 mm line, so only the cancel can
  // account for the result.
  LoadControl cancelled;
  cancelled.Cancel();
  EXPECT_EQ(Load("SP1;PD40,0;", cancelled).result, FileResult::Cancelled);
}

}  // namespace
}  // namespace morvik
