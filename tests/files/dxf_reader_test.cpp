// The DXF reader's rules: lines and groups, sections, layers and colours, extents, results.
#include "files/dxf_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/dxf_text.h"
#include "files/aci_palette.h"
#include "model/arc.h"
#include "model/line.h"
#include "model/load_control.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {
namespace {

using test::DxfText;

// Keeps the result beside both lists so a test can also inspect what a failed or cancelled load
// left behind. Entities wraps groups into a complete drawing, the Load overloads run the loader
// from memory into a fresh Loaded, and Object gives typed access to one of its objects. References
// from Object point into the list held here, so the Loaded has to outlive them.
struct Loaded {
  FileResult result;
  LayerList layers;
  CutObjectList objects;
};

Loaded Load(const std::string& text, LoadControl& control) {
  Loaded loaded;
  loaded.result = LoadDxfFromMemory(text.data(), text.size(), "test.dxf", loaded.layers,
                                    loaded.objects, control);
  return loaded;
}

// Each call makes its own control, so a cancel or progress state from one load cannot reach the
// next.
Loaded Load(const std::string& text) {
  LoadControl control;
  return Load(text, control);
}

template <typename T>
const T& Object(const Loaded& loaded, std::size_t n) {
  // A reference cast throws std::bad_cast when the object is of another kind, so a wrong entity
  // type fails the test instead of being read as the wrong class.
  return dynamic_cast<const T&>(loaded.objects.At(n));
}

// The closing ENDSEC and EOF matter: a drawing that stops without EOF gives InvalidContents even
// when its entities were read. The body must hold complete groups, each a code line and a value
// line.
std::string Entities(const std::string& body) {
  return DxfText().Section("ENTITIES").Text() + body + DxfText().EndSection().Eof().Text();
}

TEST(DxfReader, LineEndsOfEveryKindReadTheSame) {
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    // The trace names the line end in words because the raw characters would be invisible in a
    // failure message.
    SCOPED_TRACE(end == "\r" ? "CR" : end == "\n" ? "LF" : "CRLF");
    DxfText dxf(end);
    dxf.Section("ENTITIES").Line(1, 2, 3, 4, "Cut").EndSection().Eof();
    const Loaded loaded = Load(dxf.Text());
    // ASSERT leaves the test here on failure, so the object access below never runs on an empty
    // list.
    ASSERT_EQ(loaded.result, FileResult::Ok);
    ASSERT_EQ(loaded.objects.Count(), 1u);
    const auto& line = Object<Line>(loaded, 0);
    EXPECT_EQ(line.start, (Point{1, 2}));
    EXPECT_EQ(line.end, (Point{3, 4}));
    EXPECT_EQ(line.layerName, "Cut");
  }
}

TEST(DxfReader, ReadLineKeepsTheLineRules) {
  const std::string longLine(1500, 'x');
  const std::string exact(1023, 'y');
  // A ends in CR LF while no lone CR has been seen, so the pair counts as one line end. The CR
  // after B is the first lone one and changes the rule for C. D has no line end at all and must
  // still come out as a line.
  const std::string text = longLine + "\n" + exact + "\nA\r\nB\rC\r\nD";
  DxfReader reader;
  reader.OpenMemory(text.data(), text.size());
  // One byte of the buffer goes to the terminating NUL, which is where the 1023 comes from; the
  // long line then leaves 1500 - 1023 = 477 bytes for the next call.
  char buffer[DxfReader::kValueCapacity];
  std::vector<std::string> lines;
  while (reader.ReadLine(buffer, sizeof buffer)) lines.push_back(buffer);
  // The long line is cut after 1023 bytes and its rest comes next; a line of exactly 1023
  // bytes keeps its line feed; after the first lone CR, a CR alone ends lines, so the CR LF
  // that follows gives an empty line too.
  const std::vector<std::string> expected = {
      std::string(1023, 'x'), std::string(477, 'x'), exact, "A", "B", "C", "", "D"};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(reader.crOnly);

  // A small buffer cuts sooner; nothing is lost.
  const std::string shortLines = "abcdef\n";
  DxfReader small;
  small.OpenMemory(shortLines.data(), shortLines.size());
  // Four bytes hold three characters and the NUL, so abcdef comes as abc and def. The line feed is
  // consumed with def; otherwise a third, empty piece would follow.
  char four[4];
  std::string joined;
  while (small.ReadLine(four, sizeof four)) joined += std::string(four) + "|";
  EXPECT_EQ(joined, "abc|def|");
}

TEST(DxfReader, GroupCodeLines) {
  struct Case {
    const char* code;
    FileResult result;
  };
  // A code may have leading blanks or a minus sign, but a letter, a plus sign or a decimal point
  // makes the file invalid. The code -1 has no meaning for a LINE and is passed over without an
  // error.
  const Case cases[] = {{"  10", FileResult::Ok},
                        {"-1", FileResult::Ok},
                        {"1O", FileResult::InvalidContents},
                        {"+10", FileResult::InvalidContents},
                        {"10.0", FileResult::InvalidContents}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    DxfText dxf;
    // The code is passed as text, since 1O or 10.0 could not be given as an integer. The rest of
    // the file is well formed, so InvalidContents can come from this code line alone.
    dxf.Section("ENTITIES").Group(0, "LINE").Group(c.code, "5").Group(11, 1.0).EndSection().Eof();
    EXPECT_EQ(Load(dxf.Text()).result, c.result);
  }
  DxfText blanks;
  blanks.Section("ENTITIES").Group(0, "LINE").Group("  10", "5").Group(11, 1.0).EndSection().Eof();
  // The temporary Loaded lives until the end of the full expression, so the reference from Object
  // is still valid while the value is compared.
  EXPECT_EQ(Object<Line>(Load(blanks.Text()), 0).start.x, 5.0);
}

TEST(DxfReader, GroupCodesReadTheSameOnEveryPath) {
  // Short codes of spaces and digits ended by LF are read in place; everything else goes
  // the general way (a tab, a sign, a trailing blank, a CR, eight digits or more). Both must give
  // the same code, and the value line after it.
  struct Case {
    const char* lines;
    std::int32_t code;
  };
  // Codes outside the 32-bit range are clamped to its nearest end, and an empty or blank line
  // counts as 0. The smallest value is written as -2147483647 - 1 because 2147483648 does not fit
  // a 32-bit int before the minus is applied.
  const Case cases[] = {
      {"10\nv\n", 10},
      {"  8\nv\n", 8},
      {"100\nv\n", 100},
      {"1234567\nv\n", 1234567},
      {"12345678\nv\n", 12345678},
      {"99999999999999\nv\n", 2147483647},
      {"-99999999999999\nv\n", -2147483647 - 1},
      {"\t10\nv\n", 10},
      {" -5\nv\n", -5},
      {"10 \nv\n", 10},
      {"\nv\n", 0},
      {"   \nv\n", 0},
      {"10\r\nv\r\n", 10},
      {"10\rv\r", 10},
      {"       5\nv\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.lines)));
    // The last group, in the buffer's final bytes and without a line end, takes the general
    // path whatever comes before it.
    const std::string text = std::string(c.lines) + "0\nEOF";
    DxfReader reader;
    reader.OpenMemory(text.data(), text.size());
    ASSERT_TRUE(reader.ReadGroup());
    EXPECT_EQ(reader.groupCode, c.code);
    EXPECT_EQ(reader.groupValue, "v");
    // Reading a second group shows that the first one stopped exactly after its value line; one
    // line too many or too few would swap code and value. In the lone CR case it also shows that a
    // line feed still ends a line after that.
    ASSERT_TRUE(reader.ReadGroup());
    EXPECT_EQ(reader.groupCode, 0);
    EXPECT_EQ(reader.groupValue, "EOF");
  }
}

// Plain decimals are read in place, eight digits at a time; everything else from the line.
// Either way a real is the correctly rounded number of its text, as strtod reads it, with
// every line end and wherever it lies: with many bytes after it, or in the file's last bytes.
TEST(DxfReader, RealsAreTheNumbersOfTheirText) {
  // The list covers both signs of zero, a missing digit before or after the point, more digits
  // than a double can hold, exponents, and blanks or other characters around the number.
  const char* const texts[] = {
      "0", "-0", "7", "-7", "1.", "-1.", ".5", "-.5", "0.1", "-0.000001", "1234567.1234567",
      "-9999999.9999999", "00001.25", "12345678.5", "1.12345678", "0.30000000000000004",
      "123456789012345678901234", "1.5e3", "-2.5E-3", "+2.25", " 3.5", "4.5 ", "6.5\t", "8.25x",
  };
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    for (const char* text : texts) {
      SCOPED_TRACE(testing::PrintToString(std::string(text) + end));
      // strtod skips leading blanks and takes the longest valid prefix, so the expected value of
      // 8.25x is 8.25.
      const double expected = std::strtod(text, nullptr);
      DxfText body(end);
      body.Section("ENTITIES").Group(0, "LINE").Group(10, text).Group(20, "1");
      // Far from the end, then as the very last bytes of the file.
      DxfText far = body;
      // The 40-character layer name puts plenty of bytes behind the real under test, unlike the
      // second file below.
      far.Group(11, "2").Group(21, "3").Group(8, std::string(40, 'L')).EndSection().Eof();
      DxfText last(end);
      // Here group 10 comes after group 11, so the tested real is the last value of the entity.
      // With LF, just ten bytes follow its text: its own line end, then 0 and ENDSEC with theirs.
      last.Section("ENTITIES").Group(0, "LINE").Group(11, "2").Group(10, text);
      for (const std::string& file : {far.Text(), last.Text() + "0" + end + "ENDSEC" + end}) {
        DxfReader reader;
        reader.OpenMemory(file.data(), file.size());
        CutObjectList objects;
        // These two reads consume the SECTION group and its name, which leaves the reader at the
        // first entity, where ReadEntities starts.
        ASSERT_TRUE(reader.ReadGroup());
        ASSERT_TRUE(reader.ReadGroup());
        // The reader is driven directly because the second file has no EOF group, and a complete
        // load would reject it for that.
        reader.ReadEntities(objects);
        ASSERT_EQ(objects.Count(), 1u);
        const auto& line = dynamic_cast<const Line&>(objects.At(0));
        // Comparing bits demands the exact double and tells -0 from 0, which an ordinary
        // comparison treats as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(line.start.x), std::bit_cast<std::uint64_t>(expected));
      }
    }
  }
}

TEST(DxfReader, DrawingWithoutTablesGetsLayerZero) {
  const Loaded loaded = Load(Entities(DxfText().Line(0, 0, 1, 1, "Anything").Text()));
  ASSERT_EQ(loaded.result, FileResult::Ok);
  ASSERT_EQ(loaded.layers.Count(), 1u);
  // Without a layer table the list still gets one record: name 0, colour number 7, colour value 0,
  // switched on. Objects therefore always have a record for index 0, and a line on the unknown
  // layer Anything falls back to it.
  EXPECT_EQ(*loaded.layers.At(0), (LayerRecord{"0", 7, 0, 1}));
  const CutObject& line = loaded.objects.At(0);
  EXPECT_EQ(line.colourNumber, 7);
  EXPECT_EQ(line.colour, 0u);
  EXPECT_EQ(line.layerIndex, 0);
  EXPECT_EQ(line.enabled, 1);
}

TEST(DxfReader, LayersColoursAndOffLayers) {
  DxfText dxf;
  dxf.Section("TABLES").Group(0, "TABLE").Group(2, "LAYER");
  // A negative colour number switches the layer off and its absolute value is the colour, so -3
  // means off and colour 3.
  dxf.Group(0, "LAYER").Group(2, "Off").Group(62, "-3");
  dxf.Group(0, "LAYER").Group(2, "").Group(62, "5");  // no name: dropped
  dxf.Group(0, "LAYER").Group(2, "Blue").Group(62, "5");
  dxf.Group(0, "LAYER").Group(2, "Blue").Group(62, "1");  // a second "Blue": never matched
  // 300 lies beyond the palette's last index, 255, so the layer gets colour number 0 and colour
  // value 0.
  dxf.Group(0, "LAYER").Group(2, "Huge").Group(62, "300");
  dxf.Group(0, "ENDTAB").EndSection();
  dxf.Section("ENTITIES");
  dxf.Line(0, 0, 1, 1, "Off");
  dxf.Line(0, 0, 1, 1, "Blue").Group(62, "2");
  dxf.Line(0, 0, 1, 1, "Blue").Group(62, "0");
  dxf.Line(0, 0, 1, 1, "blue");  // names are case-sensitive: no layer, so layer 0
  dxf.Line(0, 0, 1, 1, "Huge");
  dxf.EndSection().Eof();
  const Loaded loaded = Load(dxf.Text());
  ASSERT_EQ(loaded.result, FileResult::Ok);
  // Five layers are written and the nameless one is dropped. The second Blue keeps its place at
  // index 2, which puts Huge at index 3.
  ASSERT_EQ(loaded.layers.Count(), 4u);
  EXPECT_EQ(*loaded.layers.At(0), (LayerRecord{"Off", 3, MakeRgb(0, 255, 0), 0}));
  EXPECT_EQ(*loaded.layers.At(3), (LayerRecord{"Huge", 0, 0, 1}));
  struct Expect {
    std::int32_t layer, enabled, colourNumber;
    Rgb colour;
  };
  // The rows follow the order of the lines above. The first has no colour of its own and takes 3
  // from its layer, and is disabled with it; the second keeps its own 2 over the layer's 5.
  const Expect expected[] = {{0, 0, 3, MakeRgb(0, 255, 0)},
                             {1, 1, 2, MakeRgb(255, 255, 0)},
                             {1, 1, 0, 0},                   // by block: black
                             {0, 1, 3, MakeRgb(0, 255, 0)},  // enabled, but layer 0's colour
                             {3, 1, 0, 0}};
  for (std::size_t n = 0; n < std::size(expected); ++n) {
    SCOPED_TRACE(n);
    const CutObject& o = loaded.objects.At(n);
    EXPECT_EQ(o.layerIndex, expected[n].layer);
    EXPECT_EQ(o.enabled, expected[n].enabled);
    EXPECT_EQ(o.colourNumber, expected[n].colourNumber);
    EXPECT_EQ(o.colour, expected[n].colour);
  }
}

// A layer table may also follow the entities: objects on the layers known before them and
// on layers named only later get the same layers and colours as from one table before them,
// on one thread and shared among threads.
TEST(DxfReader, ATableAfterTheEntitiesStillGivesTheirLayers) {
  DxfText dxf;
  dxf.Section("TABLES").Group(0, "TABLE").Group(2, "LAYER");
  dxf.Group(0, "LAYER").Group(2, "Red").Group(62, "1");
  dxf.Group(0, "ENDTAB").EndSection();
  dxf.Section("ENTITIES");
  dxf.Line(0, 0, 1, 1, "Red");
  dxf.Line(0, 0, 1, 1, "Late");
  dxf.Line(0, 0, 1, 1, "Late").Group(62, "5");
  dxf.Line(0, 0, 1, 1, "Nowhere");
  dxf.Line(0, 0, 1, 1, "Red");
  dxf.EndSection();
  dxf.Section("TABLES").Group(0, "TABLE").Group(2, "LAYER");
  dxf.Group(0, "LAYER").Group(2, "Late").Group(62, "-4");
  dxf.Group(0, "LAYER").Group(2, "Red").Group(62, "3");  // a second "Red": never matched
  dxf.Group(0, "ENDTAB").EndSection().Eof();
  struct Expect {
    std::int32_t layer, enabled, colourNumber;
  };
  // Late is off with colour 4, so the second line takes both from it, while the third keeps its
  // own colour 5 but is still disabled. Nowhere matches no table and gets index 0, whose colour is
  // 1. The last line keeps the first Red, not the later one with colour 3.
  const Expect expected[] = {{0, 1, 1}, {1, 0, 4}, {1, 0, 5}, {0, 1, 1}, {0, 1, 1}};
  for (const unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    Loaded loaded;
    LoadControl control;
    // The loader is called directly because the Load helpers take no thread settings. The 1 sets
    // the smallest share so low that even this short text can be divided.
    loaded.result = LoadDxfFromMemory(dxf.Text().data(), dxf.Text().size(), "test.dxf",
                                      loaded.layers, loaded.objects, control,
                                      DxfLoadThreads{threads, 1});
    ASSERT_EQ(loaded.result, FileResult::Ok);
    ASSERT_EQ(loaded.layers.Count(), 3u);
    ASSERT_EQ(loaded.objects.Count(), std::size(expected));
    for (std::size_t n = 0; n < std::size(expected); ++n) {
      SCOPED_TRACE(n);
      const CutObject& o = loaded.objects.At(n);
      EXPECT_EQ(o.layerIndex, expected[n].layer);
      EXPECT_EQ(o.enabled, expected[n].enabled);
      EXPECT_EQ(o.colourNumber, expected[n].colourNumber);
      EXPECT_EQ(o.colour, AciPalette[static_cast<std::size_t>(expected[n].colourNumber)]);
    }
  }
}

TEST(DxfReader, PaletteSpotChecks) {
  EXPECT_EQ(AciPalette[1], MakeRgb(0xFF, 0, 0));
  // Colour 7 is black here, which is why the default layer pairs number 7 with colour value 0;
  // white sits at 255.
  EXPECT_EQ(AciPalette[7], 0u);
  EXPECT_EQ(AciPalette[9], MakeRgb(0xDC, 0xDC, 0xDC));
  EXPECT_EQ(AciPalette[11], MakeRgb(0xFF, 0x7F, 0x7F));
  EXPECT_EQ(AciPalette[141], MakeRgb(0x7F, 0xDF, 0xFF));
  EXPECT_EQ(AciPalette[249], MakeRgb(0x72, 0x39, 0x47));
  EXPECT_EQ(AciPalette[255], MakeRgb(0xFF, 0xFF, 0xFF));
}

TEST(DxfReader, LwPolylineVertices) {
  DxfText body;
  // Each group 10 starts a new vertex and a 42 belongs to the latest one. The second vertex has no
  // 42, so its bulge is 0 rather than the earlier 0.5. The vertex count of group 90 is absent and
  // not needed.
  body.Group(0, "LWPOLYLINE")
      .Group(70, "1")
      .Group(10, 0.0)
      .Group(20, 1.0)
      .Group(42, 0.5)
      .Group(10, 2.0)
      .Group(20, 3.0);
  const Loaded loaded = Load(Entities(body.Text()));
  ASSERT_EQ(loaded.result, FileResult::Ok);
  const auto& polyline = Object<Polyline>(loaded, 0);
  EXPECT_TRUE(polyline.IsClosed());
  EXPECT_EQ(polyline.vertices, (std::vector<Vertex>{{0, 1, 0.5}, {2, 3, 0}}));
}

TEST(DxfReader, PolylineVerticesSequenceEndsAndFrameVertices) {
  DxfText body;
  body.Group(0, "POLYLINE").Group(8, "0").Group(66, "1").Group(70, "0");
  body.Group(0, "VERTEX").Group(10, 1.0).Group(20, 2.0).Group(42, -1.0);
  body.Group(0, "VERTEX").Group(10, 9.0).Group(20, 9.0).Group(70, "16");  // frame point: dropped
  body.Group(0, "SEQEND");
  body.Group(0, "VERTEX").Group(10, 3.0).Group(20, 4.0);  // vertices may follow SEQEND
  body.Line(0, 0, 1, 1);
  // This polyline has a single vertex and its flag 16 marks it as a frame point, so nothing
  // remains to keep.
  body.Group(0, "POLYLINE").Group(0, "VERTEX").Group(10, 1.0).Group(70, "16").Group(0, "SEQEND");
  const Loaded loaded = Load(Entities(body.Text()));
  ASSERT_EQ(loaded.result, FileResult::Ok);
  ASSERT_EQ(loaded.objects.Count(), 2u);  // the all-frame polyline is dropped
  EXPECT_EQ(Object<Polyline>(loaded, 0).vertices, (std::vector<Vertex>{{1, 2, -1}, {3, 4, 0}}));
  EXPECT_EQ(loaded.objects.At(1).Kind(), kKindLine);

  // When the dropped polyline was the whole drawing, the load reports NoValidData instead of Ok
  // with an empty list.
  DxfText onlyFrame;
  onlyFrame.Group(0, "POLYLINE").Group(0, "VERTEX").Group(70, "16").Group(0, "SEQEND");
  EXPECT_EQ(Load(Entities(onlyFrame.Text())).result, FileResult::NoValidData);
}

TEST(DxfReader, SplineArrays) {
  DxfText body;
  // The counts in groups 72 and 73 say 99 on purpose: the arrays take their sizes from the groups
  // that really follow, here six knots.
  body.Group(0, "SPLINE")
      .Group(70, "8")
      .Group(71, "2")
      .Group(72, "99")
      .Group(73, "99")
      .Group(40, 0.0)
      .Group(40, 0.0)
      .Group(40, 0.0)
      .Group(40, 1.0)
      .Group(40, 1.0)
      .Group(40, 1.0)
      .Group(10, 0.0)
      .Group(20, 0.0)
      .Group(10, 5.0)
      .Group(20, 10.0)
      .Group(11, 7.0)
      .Group(21, 8.0)
      .Group(20, 1.0);  // the pending x is still the fit point's 7
  const Loaded loaded = Load(Entities(body.Text()));
  ASSERT_EQ(loaded.result, FileResult::Ok);
  const auto& spline = Object<Spline>(loaded, 0);
  EXPECT_EQ(spline.degree, 2);
  EXPECT_EQ(spline.splineFlags, 8);
  EXPECT_EQ(spline.knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
  // Group 20 completes a control point with the last x read, whether that came from a 10 or an 11.
  // After the fit point (7, 8) the x is still 7, so the final 20 with value 1 adds (7, 1).
  EXPECT_EQ(spline.controlPoints, (std::vector<Point>{{0, 0}, {5, 10}, {7, 1}}));
  EXPECT_EQ(spline.fitPoints, (std::vector<Point>{{7, 8}}));
}

// Large enough that the load shares the bounds among threads: every object, whichever
// thread took it, ends with the bounds of its own geometry.
TEST(DxfReader, ALargeDrawingGetsEachObjectsOwnBounds) {
  DxfText dxf;
  dxf.Section("ENTITIES");
  for (int i = 0; i < 30001; ++i) {
    // Integer division lays the objects out in rows of 200, so neighbours have different boxes and
    // a box given to the wrong object would show.
    const double x = i % 200, y = i / 200;
    switch (i % 4) {
      case 0: dxf.Line(x, y, x + 0.5, y + 0.25); break;
      case 1: dxf.Group(0, "CIRCLE").Group(10, x).Group(20, y).Group(40, 0.3); break;
      case 2:
        // i leaves remainder 2 when divided by 4, so the start angles are 20, 60 and so on up to
        // 340 and never equal the end angle 200. Starts above 200, such as 220, give arcs that
        // pass through 0 degrees.
        dxf.Group(0, "ARC")
            .Group(10, x)
            .Group(20, y)
            .Group(40, 0.4)
            .Group(50, 10.0 * (i % 36))
            .Group(51, 200.0);
        break;
      default:
        // Degree 2 with three control points needs 3 + 2 + 1 = 6 knots, which is what the six
        // groups 40 supply.
        dxf.Group(0, "SPLINE")
            .Group(71, 2)
            .Group(40, 0.0)
            .Group(40, 0.0)
            .Group(40, 0.0)
            .Group(40, 1.0)
            .Group(40, 1.0)
            .Group(40, 1.0)
            .Group(10, x)
            .Group(20, y)
            .Group(10, x + 1)
            .Group(20, y + 2)
            .Group(10, x + 2)
            .Group(20, y);
        break;
    }
  }
  Loaded loaded = Load(dxf.EndSection().Eof().Text());
  ASSERT_EQ(loaded.result, FileResult::Ok);
  ASSERT_EQ(loaded.objects.Count(), 30001u);
  for (std::size_t n = 0; n < loaded.objects.Count(); ++n) {
    CutObject& object = loaded.objects.At(n);
    // The box is copied first because RecalcBounds overwrites it in place.
    const Bounds fromLoad = object.bounds;
    object.RecalcBounds();
    ASSERT_EQ(fromLoad, object.bounds) << n;
    // Without this check, boxes that were never filled could compare equal; each of the shapes
    // above has a real width.
    ASSERT_LT(fromLoad.minX, fromLoad.maxX) << n;
  }
}

TEST(DxfReader, EntityNamesAreComparedExactly) {
  DxfText body;
  // A trailing blank or lower case makes an entity name unknown. Unknown entities are skipped
  // without an error, so the result is NoValidData and not InvalidContents.
  body.Group(0, "LINE ").Group(10, 1.0).Group(0, "line").Group(10, 1.0);
  for (const char* other : {"TEXT", "INSERT", "POINT", "HATCH", "DIMENSION"}) {
    body.Group(0, other).Group(10, 1.0).Group(1, "x");
  }
  EXPECT_EQ(Load(Entities(body.Text())).result, FileResult::NoValidData);
}

TEST(DxfReader, HeaderVariablesAndExtents) {
  DxfText dxf;
  dxf.Section("HEADER");
  dxf.Group(9, "$ACADVER").Group(1, "AC1009");
  dxf.Group(9, "$ANGDIR").Group(70, "1");
  dxf.Group(9, "$EXTMIN").Group(10, -5.0).Group(20, -6.0).Group(30, 0.0);
  dxf.Group(9, "$EXTMAX").Group(10, 50.0).Group(20, 60.0);
  // $LIMMIN has no values and is followed at once by the next variable, so it stays at (0, 0) and
  // the coordinates go to $LIMMAX alone.
  dxf.Group(9, "$LIMMIN").Group(9, "$LIMMAX").Group(10, 420.0).Group(20, 297.0);
  dxf.EndSection().Section("ENTITIES").Line(0, 0, 1, 1).EndSection().Eof();
  const Loaded loaded = Load(dxf.Text());
  ASSERT_EQ(loaded.result, FileResult::Ok);
  EXPECT_EQ(loaded.objects.angleDirection, 1);
  EXPECT_EQ(loaded.objects.extMin, (Point{-5, -6}));
  EXPECT_EQ(loaded.objects.extMax, (Point{50, 60}));
  EXPECT_EQ(loaded.objects.limMin, (Point{0, 0}));
  EXPECT_EQ(loaded.objects.limMax, (Point{420, 297}));
}

TEST(DxfReader, UnusableExtentsFallBackToLimitsThenObjects) {
  DxfText limits;
  // No extents are given and $LIMMIN is missing, so the limits run from (0, 0) to (100, 50) and
  // win over the line's much smaller box.
  limits.Section("HEADER").Group(9, "$LIMMAX").Group(10, 100.0).Group(20, 50.0).EndSection();
  limits.Section("ENTITIES").Line(1, 1, 2, 2).EndSection().Eof();
  const Loaded fromLimits = Load(limits.Text());
  EXPECT_EQ(fromLimits.objects.extMin, (Point{0, 0}));
  EXPECT_EQ(fromLimits.objects.extMax, (Point{100, 50}));

  // Zero extents, no limits: the objects' boxes, skipping all-zero boxes.
  DxfText objects;
  objects.Section("HEADER")
      .Group(9, "$EXTMIN")
      .Group(10, 0.0)
      .Group(20, 0.0)
      .Group(9, "$EXTMAX")
      .Group(10, 0.0)
      .Group(20, 0.0)
      .EndSection();
  objects.Section("ENTITIES")
      .Line(0, 0, 0, 0)
      .Line(-2, 3, 4, 5)
      .Line(0, 0, 0, 0)
      .Line(1, -7, 1, 1)
      .EndSection()
      .Eof();
  const Loaded fromObjects = Load(objects.Text());
  // The second line's box supplies x from -2 to 4 and the top 5; the last line supplies the bottom
  // -7.
  EXPECT_EQ(fromObjects.objects.extMin, (Point{-2, -7}));
  EXPECT_EQ(fromObjects.objects.extMax, (Point{4, 5}));

  // Reversed extents are unusable as well.
  DxfText reversed;
  // Only x is reversed, 10 against 5, while y runs properly from 10 to 20; one bad axis is enough
  // to reject the pair. There are no limits, so the line's box is used.
  reversed.Section("HEADER")
      .Group(9, "$EXTMIN")
      .Group(10, 10.0)
      .Group(20, 10.0)
      .Group(9, "$EXTMAX")
      .Group(10, 5.0)
      .Group(20, 20.0)
      .EndSection();
  reversed.Section("ENTITIES").Line(1, 2, 3, 4).EndSection().Eof();
  EXPECT_EQ(Load(reversed.Text()).objects.extMax, (Point{3, 4}));
}

TEST(DxfReader, OtherSectionsAreSkipped) {
  DxfText dxf;
  dxf.Section("CLASSES").Group(0, "CLASS").Group(1, "X").EndSection();
  dxf.Section("BLOCKS").Group(0, "BLOCK").Line(0, 0, 5, 5).Group(0, "ENDBLK").EndSection();
  dxf.Section("ENTITIES").Line(1, 1, 2, 2).EndSection();
  // The reader has to get through this section to reach EOF, since a drawing without EOF would not
  // give Ok.
  dxf.Section("OBJECTS").Group(0, "DICTIONARY").EndSection().Eof();
  const Loaded loaded = Load(dxf.Text());
  ASSERT_EQ(loaded.result, FileResult::Ok);
  EXPECT_EQ(loaded.objects.Count(), 1u);  // the block's line is not an entity of the drawing
}

TEST(DxfReader, ResultCodesOfBrokenFiles) {
  struct Case {
    const char* what;
    std::string text;
    FileResult result;
  };
  // An empty file is broken, while a lone EOF is a proper drawing with nothing in it. The circle's
  // right edge would be 1e308 + 1e308, which is beyond the largest double, about 1.8e308. Reading
  // stops at EOF, so the text after it does no harm.
  const Case cases[] = {
      {"no EOF after ENTITIES", DxfText().Section("ENTITIES").Line(0, 0, 1, 1).EndSection().Text(),
       FileResult::InvalidContents},
      {"ends inside ENTITIES", DxfText().Section("ENTITIES").Line(0, 0, 1, 1).Text(),
       FileResult::InvalidContents},
      {"ends inside HEADER", DxfText().Section("HEADER").Group(9, "$ANGDIR").Text(),
       FileResult::InvalidContents},
      {"ends inside BLOCKS", DxfText().Section("BLOCKS").Text(), FileResult::InvalidContents},
      {"empty file", "", FileResult::InvalidContents},
      {"only EOF", DxfText().Eof().Text(), FileResult::NoValidData},
      {"shape overflows a double",
       Entities(
           DxfText().Group(0, "CIRCLE").Group(10, 1e308).Group(20, 0.0).Group(40, 1e308).Text()),
       FileResult::InvalidContents},
      {"junk after EOF", Entities(DxfText().Line(0, 0, 1, 1).Text()) + "x\ny\nz", FileResult::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.text).result, c.result);
  }
}

TEST(DxfReader, FilesOnDisk) {
  const auto dir = std::filesystem::temp_directory_path() / "morvik_dxf_reader_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "drawing.DXF").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path) << Entities(DxfText().Line(0, 0, 1, 1).Text());

  struct Recorder : Progress {
    void Begin(const std::string& m, int share, std::int64_t max) override {
      message = m;
      sizePercent = share;
      maximum = max;
    }
    void Step() override {}
    void SetPosition(std::int64_t p) override { position = p; }
    void End() override { ended = true; }
    std::string message;
    int sizePercent = 0;
    // Both start at -1, a value no load reports, so a callback that never ran cannot pass for a
    // position of 0.
    std::int64_t maximum = -1, position = -1;
    bool ended = false;
  } progress;
  LoadControl control(progress);
  LayerList layers;
  CutObjectList objects;
  EXPECT_EQ(LoadDxf(path, layers, objects, control), FileResult::Ok);
  EXPECT_EQ(progress.message, "Loading file drawing.DXF (Press ESC key to cancel)");
  EXPECT_EQ(progress.sizePercent, 100);
  // The expected maximum is taken from the file on disk, since text mode may write longer line
  // ends than the string holds.
  EXPECT_EQ(progress.maximum, static_cast<std::int64_t>(std::filesystem::file_size(path)));
  EXPECT_EQ(progress.position, progress.maximum);
  EXPECT_TRUE(progress.ended);

  LayerList l2;
  CutObjectList o2;
  EXPECT_EQ(LoadDxf((dir / "missing.dxf").string(), l2, o2, control), FileResult::FileNotFound);
  // A directory exists but cannot be read as a drawing, so it gives FileError, whereas the missing
  // path gives FileNotFound.
  EXPECT_EQ(LoadDxf(dir.string(), l2, o2, control), FileResult::FileError);
  std::filesystem::remove_all(dir);
}

TEST(DxfReader, EscapeDuringTheLoadCancelsIt) {
  // The pump stands for the GUI: the operator presses Escape while the load runs.
  struct EscapeAfter : EventPump {
    LoadControl* task = nullptr;
    int calls = 0;
    void Pump() override {
      // The equality makes the cancel happen once, on the third call, when the load is already
      // under way.
      if (++calls == 3) task->Cancel();
    }
  } pump;
  DxfText body;
  // The drawing must be long enough for three pump calls before its end; otherwise the load would
  // finish with Ok.
  for (int i = 0; i < 5000; ++i) body.Line(i, 0, i, 1);
  const std::string text = Entities(body.Text());
  NullProgress progress;
  LoadControl control(progress, &pump);
  // Control and pump refer to each other, so the pointer can be set only once both exist, and must
  // be set before the load because Pump dereferences it.
  pump.task = &control;
  const Loaded loaded = Load(text, control);
  EXPECT_EQ(loaded.result, FileResult::Cancelled);
  EXPECT_EQ(FileResultMessage(loaded.result), "File loading aborted.");
  EXPECT_LT(loaded.objects.Count(), 5000u);

  // A cancel pending before the load starts stops it at once.
  LoadControl cancelled;
  // Starting a load does not clear an earlier cancel, so a control that was cancelled stops the
  // next load given to it.
  cancelled.Cancel();
  EXPECT_EQ(Load(text, cancelled).result, FileResult::Cancelled);
}

TEST(DxfReader, ResultMessages) {
  // The texts are compared to the letter. The one for Cancelled is checked in the cancel test,
  // where a load really ends that way.
  EXPECT_EQ(FileResultMessage(FileResult::OutOfMemory),
            "Insufficient working memory or disk space.");
  EXPECT_EQ(FileResultMessage(FileResult::FileNotFound), "The file cannot be found.");
  EXPECT_EQ(FileResultMessage(FileResult::FileError), "A file cannot be loaded.");
  EXPECT_EQ(FileResultMessage(FileResult::InvalidContents),
            "There is an error in the file contents.");
  EXPECT_EQ(FileResultMessage(FileResult::NoValidData), "No valid data.");
}

}  // namespace
}  // namespace morvik
