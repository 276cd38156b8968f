// The SVG reader: what each construct becomes in the model (kinds, millimetres, the flip,
// layers and colours), the result codes, and input built to break it. The comparison with an
// independent reader on real files is tests/integration/svg_corpus_check.py.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "../support/recording_progress.h"
#include "files/aci_palette.h"
#include "files/object_records.h"
#include "files/svg_reader.h"
#include "files/tag_stream.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/load_control.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {

static void PrintTo(FileResult result, std::ostream* out) {
  *out << static_cast<int>(result) << " \"" << FileResultMessage(result) << "\"";
}

namespace {

constexpr double kMm = 25.4 / 96;  // one px
constexpr double kEps = 1e-9;

struct Loaded {
  FileResult result = FileResult::Ok;
  LayerList layers;
  CutObjectList objects;
  ImportNotes notes;
  template <typename T>
  const T& As(std::size_t i) const {
    const auto* object = dynamic_cast<const T*>(&objects.At(i));
    if (object == nullptr)
      throw std::runtime_error("object " + std::to_string(i) + " is of kind " +
                               std::to_string(objects.At(i).Kind()));
    return *object;
  }
};

Loaded Load(const std::string& text, LoadControl& control) {
  Loaded loaded;
  loaded.result = LoadSvgFromMemory(text.data(), text.size(), "test.svg", loaded.layers,
                                    loaded.objects, control, &loaded.notes);
  return loaded;
}

Loaded Load(const std::string& text) {
  LoadControl control;
  return Load(text, control);
}

// A page of 100 x 100 px (user units are px), y flipped about its height.
std::string Page(const std::string& body,
                 const std::string& attributes = "width=\"100\" height=\"100\"") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
         attributes + ">" + body + "</svg>";
}

Point Px(double x, double y) { return {x * kMm, (100 - y) * kMm}; }

void ExpectPoint(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
}

TEST(SvgReader, StraightRunsArePolylinesInMillimetresWithTheYAxisUp) {
  const Loaded d = Load(Page(R"~(<path d="M 10 10 H 30 V 20 L 10 20 Z M 50 50 l 10 0 10 10"/>)~"));
  ASSERT_EQ(d.result, FileResult::Ok);
  ASSERT_EQ(d.objects.Count(), 2u);
  const auto& closed = d.As<Polyline>(0);
  EXPECT_EQ(closed.polylineFlags, 1);
  ASSERT_EQ(closed.vertices.size(), 4u);  // the close back to the start adds no vertex
  ExpectPoint({closed.vertices[1].x, closed.vertices[1].y}, Px(30, 10));
  ExpectPoint({closed.vertices[3].x, closed.vertices[3].y}, Px(10, 20));
  const auto& open = d.As<Polyline>(1);
  EXPECT_EQ(open.polylineFlags, 0);
  ASSERT_EQ(open.vertices.size(), 3u);
  ExpectPoint({open.vertices[2].x, open.vertices[2].y}, Px(70, 60));
  // The page is the limits; the extents are the drawing's.
  ExpectPoint(d.objects.limMax, {100 * kMm, 100 * kMm});
  ExpectPoint(d.objects.extMin, Px(10, 60));
}

TEST(SvgReader, UnitsAndViewBoxScaleToMillimetres) {
  struct Case {
    const char* length;
    double mm;
  } cases[] = {{"96", 25.4},  {"96px", 25.4}, {"25.4mm", 25.4}, {"2.54cm", 25.4},
               {"1in", 25.4}, {"72pt", 25.4}, {"6pc", 25.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const Loaded d =
        Load(Page(std::string("<line x1=\"0\" y1=\"0\" x2=\"") + c.length + "\" y2=\"0\"/>",
                  "width=\"10in\" height=\"10in\""));
    ASSERT_EQ(d.result, FileResult::Ok);
    EXPECT_NEAR(d.As<Polyline>(0).vertices[1].x, c.mm, kEps);
  }
  // 200 mm wide, a viewBox 100 units wide: a unit is 2 mm; the viewBox's origin is the page's.
  const Loaded d = Load(Page(R"~(<path d="M 10 20 L 60 20"/>)~",
                             R"~(width="200mm" height="100mm" viewBox="10 20 100 50")~"));
  ;
  ASSERT_EQ(d.result, FileResult::Ok);
  const auto& line = d.As<Polyline>(0);
  ExpectPoint({line.vertices[0].x, line.vertices[0].y}, {0, 100});
  ExpectPoint({line.vertices[1].x, line.vertices[1].y}, {100, 100});
}

TEST(SvgReader, CirclesAndEllipsesStayWholeUnderTransforms) {
  const Loaded d = Load(Page(R"~(<circle cx="50" cy="50" r="10"/>
      <circle cx="0" cy="0" r="10" transform="translate(20 20) rotate(33) scale(2)"/>
      <circle cx="0" cy="0" r="10" transform="translate(50 50) scale(2 1)"/>
      <ellipse cx="50" cy="50" rx="20" ry="10" transform="rotate(90 50 50)"/>
      <circle cx="5" cy="5" r="0"/>)~"));
  ASSERT_EQ(d.result, FileResult::Ok);
  ASSERT_EQ(d.objects.Count(), 4u);  // a radius of 0 draws nothing
  ExpectPoint(d.As<Circle>(0).centre, Px(50, 50));
  EXPECT_NEAR(d.As<Circle>(0).radius, 10 * kMm, kEps);
  EXPECT_NEAR(d.As<Circle>(1).radius, 20 * kMm, kEps);
  const auto& stretched = d.As<Ellipse>(2);
  EXPECT_NEAR(std::hypot(stretched.majorAxis.x, stretched.majorAxis.y), 20 * kMm, kEps);
  EXPECT_NEAR(std::fabs(stretched.majorAxis.y), 0, kEps);
  EXPECT_NEAR(stretched.axisRatio, 0.5, kEps);
  EXPECT_NEAR(stretched.endParam - stretched.startParam, 2 * std::numbers::pi, kEps);
  const auto& turned = d.As<Ellipse>(3);
  EXPECT_NEAR(std::fabs(turned.majorAxis.x), 0, kEps);
  EXPECT_NEAR(std::fabs(turned.majorAxis.y), 20 * kMm, kEps);
}

TEST(SvgReader, CircularArcsAreBulgesAndEllipticalArcsEllipses) {
  // From (10,50) to (30,50) on a circle of radius 10: each flag pair picks a half turn; with
  // y up, sweep 1 (clockwise on screen) runs clockwise in the drawing too: negative bulges.
  struct Case {
    const char* flags;
    double bulge;
  } cases[] = {{"0 0", 1}, {"0 1", -1}, {"1 0", 1}, {"1 1", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const Loaded d =
        Load(Page(std::string("<path d=\"M 10 50 A 10 10 0 ") + c.flags + " 30 50\"/>"));
    ASSERT_EQ(d.result, FileResult::Ok);
    const auto& arc = d.As<Polyline>(0);
    ASSERT_EQ(arc.vertices.size(), 2u);
    EXPECT_NEAR(arc.vertices[0].bulge, c.bulge, kEps);
  }
  // A quarter circle and a radius too small for its ends (scaled up to a half turn).
  Loaded d = Load(Page(R"~(<path d="M 10 50 A 10 10 0 0 0 20 60 M 10 80 A 1 1 0 0 1 30 80"/>)~"));
  ASSERT_EQ(d.result, FileResult::Ok);
  EXPECT_NEAR(d.As<Polyline>(0).vertices[0].bulge, std::tan(std::numbers::pi / 8), kEps);
  EXPECT_NEAR(d.As<Polyline>(1).vertices[0].bulge, -1, kEps);
  // Radii 20 and 10 turned by 90 degrees: the small-arc, counter-clockwise-on-screen way from
  // (50,30) to (60,50) is a quarter of the ellipse centred at (50,50), major axis vertical.
  d = Load(Page(R"~(<path d="M 50 30 A 20 10 90 0 0 40 50"/>)~"));
  ASSERT_EQ(d.result, FileResult::Ok);
  const auto& quarter = d.As<Ellipse>(0);
  ExpectPoint(quarter.centre, Px(50, 50));
  EXPECT_NEAR(quarter.axisRatio, 0.5, kEps);
  EXPECT_NEAR(quarter.endParam - quarter.startParam, std::numbers::pi / 2, kEps);
  ExpectPoint(quarter.PointAt(quarter.startParam), Px(50, 30));
  ExpectPoint(quarter.PointAt(quarter.endParam), Px(40, 50));
  // A radius of 0 is a straight line; an arc to its own start is nothing.
  d = Load(Page(R"~(<path d="M 10 10 A 0 5 0 0 1 20 10 A 5 5 0 0 1 20 10"/>)~"));
  ASSERT_EQ(d.result, FileResult::Ok);
  ASSERT_EQ(d.objects.Count(), 1u);
  EXPECT_EQ(d.As<Polyline>(0).vertices.size(), 2u);
  EXPECT_EQ(d.As<Polyline>(0).vertices[0].bulge, 0.0);
}

TEST(SvgReader, BeziersAreSplinesOfTheirDegreeWithTheShorthandsResolved) {
  // S after a quadratic and T after a cubic take the current point as their first control
  // point; S after S and T after T reflect the previous one.
  const Loaded d = Load(Page(
      R"~(<path d="M 0 0 C 10 0 20 10 20 20 S 30 40 40 40 Q 50 30 60 40 S 70 50 80 40 T 90 40 T 100 40"/>)~"));
  ASSERT_EQ(d.result, FileResult::Ok);
  ASSERT_EQ(d.objects.Count(), 6u);
  const std::vector<std::vector<Point>> expected = {
      {Px(0, 0), Px(10, 0), Px(20, 10), Px(20, 20)},
      {Px(20, 20), Px(20, 30), Px(30, 40), Px(40, 40)},
      {Px(40, 40), Px(50, 30), Px(60, 40)},
      {Px(60, 40), Px(60, 40), Px(70, 50), Px(80, 40)},
      {Px(80, 40), Px(80, 40), Px(90, 40)},
      {Px(90, 40), Px(100, 40), Px(100, 40)},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& spline = d.As<Spline>(i);
    EXPECT_EQ(spline.degree, static_cast<int>(expected[i].size()) - 1);
    ASSERT_EQ(spline.controlPoints.size(), expected[i].size());
    for (std::size_t k = 0; k < expected[i].size(); ++k)
      ExpectPoint(spline.controlPoints[k], expected[i][k]);
    // Clamped: the curve runs from its first control point to its last.
    ASSERT_EQ(spline.knots.size(), 2 * expected[i].size());
    EXPECT_EQ(spline.knots.front(), 0.0);
    EXPECT_GT(spline.knots.back(), 0.0);
    ExpectPoint(spline.DeBoorPoint(spline.knots.back(), spline.degree - 1), expected[i].back());
  }
}

TEST(SvgReader, UsesOfSymbolsTakeTheirViewport) {
  // A symbol of 10 x 10 units shown 20 x 40: meet scales by 2 and centres it vertically.
  const Loaded d = Load(
      Page(R"~(<defs><symbol id="s" viewBox="0 0 10 10"><path d="M 0 0 L 10 10"/></symbol></defs>
      <use xlink:href="#s" x="10" y="10" width="20" height="40"/>
      <use href="#s" x="50" y="0" width="20" height="20"/>
      <use xlink:href="other.svg#s"/>)~"));
  ASSERT_EQ(d.result, FileResult::Ok);
  ASSERT_EQ(d.objects.Count(), 2u);  // nothing is taken from other files
  const auto& first = d.As<Polyline>(0);
  ExpectPoint({first.vertices[0].x, first.vertices[0].y}, Px(10, 20));
  ExpectPoint({first.vertices[1].x, first.vertices[1].y}, Px(30, 40));
  const auto& second = d.As<Polyline>(1);
  ExpectPoint({second.vertices[1].x, second.vertices[1].y}, Px(70, 20));
}

TEST(SvgReader, LayersAndColoursAsTheDesignerMadeThem) {
  Loaded d;
  NullProgress progress;
  LoadControl control(progress);
  d.result = LoadSvg(std::string(MORVIK_TEST_DATA) + "/svg/layers.svg", d.layers, d.objects,
                     control, &d.notes);
  ASSERT_EQ(d.result, FileResult::Ok);
  std::vector<std::string> names;
  for (const LayerRecord& layer : d.layers.Records()) {
    names.push_back(layer.name);
    EXPECT_EQ(layer.colourIndex, 7);
    EXPECT_EQ(layer.on, 1);
  }
  // The hidden layer has nothing to cut and makes no layer; the sublayer belongs to its
  // top-level layer; a group without id or label is named by its place.
  EXPECT_EQ(names, (std::vector<std::string>{"Letters", "outline", "layer 4", "0"}));
  struct Expected {
    std::int32_t layer;
    Rgb colour;
  } expected[] = {
      {0, RgbOf(0xFF, 0, 0)},        // fill only
      {0, RgbOf(0, 0, 0xFF)},        // stroke wins over fill
      {0, RgbOf(0, 0xFF, 0)},        // inherited stroke
      {0, RgbOf(0x12, 0x34, 0x56)},  // its own stroke
      {1, RgbOf(0xFF, 0x80, 0)},     // currentColor; the hidden line is left out
      {1, RgbOf(0xFF, 0x80, 0)},     // clipped: drawn whole, counted
      {2, RgbOf(0, 0, 0)},          {3, RgbOf(0xFF, 0xFF, 0xFF)},
  };
  ASSERT_EQ(d.objects.Count(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const CutObject& object = d.objects.At(i);
    EXPECT_EQ(object.layerIndex, expected[i].layer);
    EXPECT_EQ(object.colour, expected[i].colour);
    // The colour number is the nearest palette colour; the RGB value stays exact.
    ASSERT_GE(object.colourNumber, 1);
    ASSERT_LE(object.colourNumber, 255);
    const Rgb palette = AciPalette[static_cast<std::size_t>(object.colourNumber)];
    const auto distance = [](Rgb a, Rgb b) {
      int sum = 0;
      for (int shift : {0, 8, 16}) {
        const int delta =
            static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += delta * delta;
      }
      return sum;
    };
    for (std::size_t n = 1; n < 256; ++n)
      EXPECT_LE(distance(palette, object.colour), distance(AciPalette[n], object.colour));
  }
  EXPECT_EQ(d.objects.At(0).colourNumber, 1);
  EXPECT_EQ(d.objects.At(6).colourNumber, 7);
  EXPECT_EQ(d.notes.clipPathsIgnored, 1);
}

TEST(SvgReader, StyleSheetsDecideColourAndVisibilityInCascadeOrder) {
  Loaded d;
  LoadControl control;
  d.result = LoadSvg(std::string(MORVIK_TEST_DATA) + "/svg/stylesheet.svg", d.layers, d.objects,
                     control, &d.notes);
  ASSERT_EQ(d.result, FileResult::Ok);
  const std::vector<Rgb> expected = {
      RgbOf(0xE3, 0x06, 0x13),  // class rule, in a CDATA section after a comment
      RgbOf(0x1D, 0x71, 0xB8),  // fill only; the @media rule is skipped
      RgbOf(0x00, 0xA6, 0x51),  // a class of a grouped selector
      RgbOf(0x00, 0xA6, 0x51),  // the element of the same group
      RgbOf(0x66, 0x2D, 0x91),  // an element selector of the second sheet
      RgbOf(0xF7, 0x93, 0x1E),  // the id rule beats the class rule
      RgbOf(0xE3, 0x06, 0x13),  // the sheet beats the presentation attribute
      RgbOf(0xFF, 0xF2, 0x00),  // the style attribute beats the sheet
      RgbOf(0x1D, 0x71, 0xB8),  // visible again inside a group a rule hides; display:none gone
  };
  ASSERT_EQ(d.objects.Count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.objects.At(i).colour, expected[i]) << i;
  }
}

TEST(SvgReader, StyleSheetRulesAndTheirLimits) {
  const Rgb red = RgbOf(0xFF, 0, 0), blue = RgbOf(0, 0, 0xFF), black = 0;
  struct Case {
    const char* name;
    std::string body;
    std::vector<Rgb> colours;  // of the objects drawn, in order
  } cases[] = {
      {"inherited from a group's class",
       "<style>.g{stroke:#f00}</style><g class='g'><path d='M0 0L1 1'/></g>", {red}},
      {"every class of a compound selector",
       "<style>.a.b{stroke:#f00}</style><path class='b a' d='M0 0L1 1'/>"
       "<path class='a' d='M0 0L1 1'/>",
       {red, black}},
      {"element and class together", "<style>rect.a{stroke:#f00}</style>"
       "<path class='a' d='M0 0L1 1'/><rect class='a' width='1' height='1'/>",
       {black, red}},
      {"the later of equal rules", "<style>.a{stroke:#f00}.b{stroke:#00f}</style>"
       "<path class='b a' d='M0 0L1 1'/>",
       {blue}},
      {"a class beats an element whatever the order", "<style>.a{stroke:#f00}path{stroke:#00f}</style>"
       "<path class='a' d='M0 0L1 1'/>",
       {red}},
      {"important in the sheet beats the style attribute",
       "<style>.a{stroke:#f00 !important}</style>"
       "<path class='a' style='stroke:#00f' d='M0 0L1 1'/>",
       {red}},
      {"selectors with combinators or pseudo-classes match nothing, the rest of the group does",
       "<style>g path, path:hover, [class] {stroke:#00f} g > path, .x {stroke:#f00}</style>"
       "<g><path class='x' d='M0 0L1 1'/><path d='M0 0L1 1'/></g>",
       {red, black}},
      {"a value that does not parse leaves the inherited one",
       "<style>.a{stroke:nonsense}</style><g stroke='#f00'><path class='a' d='M0 0L1 1'/></g>",
       {red}},
      {"property names in any case, keywords too", "<style>.a{STROKE:#f00;Display:None}</style>"
       "<path class='a' d='M0 0L1 1'/><path d='M0 0L1 1'/>",
       {black}},
      {"a sheet of another language is not CSS",
       "<style type='text/x-other'>path{stroke:#f00}</style><path d='M0 0L1 1'/>", {black}},
      {"a stray brace spoils only its rule; an unclosed last rule still holds",
       "<style>}.c{stroke:#0f0} .a{stroke:#f00} .b{stroke:#00f</style>"
       "<path class='c' d='M0 0L1 1'/><path class='a' d='M0 0L1 1'/>"
       "<path class='b' d='M0 0L1 1'/>",
       {black, red, blue}},
      {"the root element's own style is inherited",
       "<path d='M0 0L1 1'/>", {blue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool onRoot = std::string(c.name).find("root") != std::string::npos;
    const Loaded d = Load(Page(c.body, onRoot ? "width='100' height='100' style='stroke:#00f'"
                                              : "width='100' height='100'"));
    ASSERT_EQ(d.result, FileResult::Ok);
    ASSERT_EQ(d.objects.Count(), c.colours.size());
    for (std::size_t i = 0; i < c.colours.size(); ++i) EXPECT_EQ(d.objects.At(i).colour, c.colours[i]) << i;
  }
}

TEST(SvgReader, ASwitchDrawsItsFirstChildWhoseConditionsHold) {
  Loaded d;
  LoadControl control;
  d.result = LoadSvg(std::string(MORVIK_TEST_DATA) + "/svg/switch_and_text.svg", d.layers,
                     d.objects, control, &d.notes);
  ASSERT_EQ(d.result, FileResult::Ok);
  // The path after the unsupported extension and feature, then the rectangle: the second
  // switch chose its text, and text gives no outlines.
  ASSERT_EQ(d.objects.Count(), 2u);
  ExpectPoint(Point{d.As<Polyline>(0).vertices.front().x, d.As<Polyline>(0).vertices.front().y},
              Point{35, 55});
  EXPECT_EQ(d.notes.textSkipped, 4);
  EXPECT_EQ(d.notes.clipPathsIgnored, 0);

  // systemLanguage against the operator's locale: a language matches itself and its
  // regional forms; the first match wins; no match draws nothing.
  const std::string body =
      "<switch><path systemLanguage='fr' d='M 1 0 L 1 1'/>"
      "<path systemLanguage='de-AT, en-GB' d='M 2 0 L 2 1'/>"
      "<path systemLanguage='' d='M 3 0 L 3 1'/><path d='M 4 0 L 4 1'/></switch>"
      "<path systemLanguage='nl' d='M 5 0 L 5 1'/>";
  struct Case {
    const char* locale;
    std::vector<double> x;  // of the paths drawn, in px
  } cases[] = {{"fr_FR.UTF-8", {1}}, {"en_GB.UTF-8", {2}}, {"de_AT", {2}},
               // German of Germany still reads German of Austria; C is English.
               {"de_DE", {2}},       {"C", {2}},           {"es_ES.UTF-8", {4}},
               {"nl_BE.UTF-8", {4, 5}}};
  const char* saved = std::getenv("LC_ALL");
  const std::string previous = saved != nullptr ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ::setenv("LC_ALL", c.locale, 1);
    ::unsetenv("LANGUAGE");
    const Loaded loaded = Load(Page(body));
    ASSERT_EQ(loaded.result, FileResult::Ok);
    ASSERT_EQ(loaded.objects.Count(), c.x.size());
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      EXPECT_NEAR(loaded.As<Polyline>(i).vertices.front().x, c.x[i] * kMm, kEps);
    }
  }
  if (saved != nullptr) {
    ::setenv("LC_ALL", previous.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }

  // The conditions hold outside a switch too; text under a hidden group is not counted.
  const Loaded outside = Load(Page(
      "<path requiredExtensions='http://example.org/x' d='M 0 0 L 1 1'/>"
      "<g display='none'><text>hidden</text></g><text>shown</text><path d='M 0 0 L 2 2'/>"));
  ASSERT_EQ(outside.objects.Count(), 1u);
  EXPECT_EQ(outside.notes.textSkipped, 1);
}

TEST(SvgReader, ImportNotesAreToldLineByLine) {
  EXPECT_TRUE(ImportNoteLines(ImportNotes{}).empty());
  EXPECT_EQ(ImportNotesMessage(ImportNotes{}), "");
  ImportNotes notes;
  notes.clipPathsIgnored = 2;
  notes.textSkipped = 3;
  notes.unknownInstructions = 1;
  EXPECT_EQ(ImportNoteLines(notes),
            (std::vector<std::string>{"Clip paths ignored: 2", "Text skipped: 3",
                                      "Unknown instructions skipped: 1"}));
  notes.clipPathsIgnored = 0;
  EXPECT_EQ(ImportNotesMessage(notes), "Text skipped: 3; Unknown instructions skipped: 1");
}

TEST(SvgReader, ResultCodesOfFilesAndContents) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("morvik_svg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "fifo.svg").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    FileResult result;
  } files[] = {
      {"missing", (dir / "missing.svg").string(), FileResult::FileNotFound},
      {"a folder", dir.string(), FileResult::FileError},
      {"a FIFO (not waited on)", fifo, FileResult::FileError},
  };
  for (const Case& c : files) {
    SCOPED_TRACE(c.name);
    LayerList layers;
    CutObjectList objects;
    NullProgress progress;
    LoadControl control(progress);
    EXPECT_EQ(LoadSvg(c.path, layers, objects, control), c.result);
  }
  std::filesystem::remove_all(dir);

  struct Text {
    const char* name;
    std::string text;
    FileResult result;
  } texts[] = {
      {"empty", "", FileResult::InvalidContents},
      {"not XML", "M 0 0 L 1 1", FileResult::InvalidContents},
      {"cut short", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M 0 0 L 1 1\"/>",
       FileResult::InvalidContents},
      {"no svg root", "<html><path d=\"M 0 0 L 1 1\"/></html>", FileResult::InvalidContents},
      {"nothing to cut", Page("<text x=\"1\" y=\"1\">A</text><image width=\"5\" height=\"5\"/>"),
       FileResult::NoValidData},
      {"only hidden", Page("<g display=\"none\"><path d=\"M 0 0 L 1 1\"/></g>"),
       FileResult::NoValidData},
      {"only definitions", Page("<defs><path id=\"p\" d=\"M 0 0 L 1 1\"/></defs>"),
       FileResult::NoValidData},
      {"path data that does not parse", Page("<path d=\"M 0 0 L 1 x\"/>"),
       FileResult::InvalidContents},
      {"NaN", Page("<path d=\"M 0 0 L NaN 1\"/>"), FileResult::InvalidContents},
      {"1e400", Page("<path d=\"M 0 0 L 1e400 1\"/>"), FileResult::InvalidContents},
      {"1e400 in a transform", Page("<path transform=\"scale(1e400)\" d=\"M 0 0 L 1 1\"/>"),
       FileResult::InvalidContents},
      {"1e308 twice", Page("<path transform=\"scale(1e308)\" d=\"M 0 0 L 1e308 1\"/>"),
       FileResult::InvalidContents},
      {"a use of itself", Page("<g id=\"g\"><use xlink:href=\"#g\"/></g>"),
       FileResult::InvalidContents},
      {"an unknown paint", Page("<path fill=\"#zz\" d=\"M 0 0 L 1 1\"/>"), FileResult::Ok},
  };
  for (const Text& c : texts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.text).result, c.result);
  }
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(SvgReader, HostileInputEndsInAResultWithBoundedMemoryAndNothingFromOutside) {
  // Entities that expand a thousand-million times.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"L 1 1 \">";
  for (char c = 'b'; c <= 'j'; ++c) {
    laughs += std::string("<!ENTITY ") + c + " \"" +
              Repeat(std::string("&") + static_cast<char>(c - 1) + ";", 10) + "\">";
  }
  laughs += "]>" + Page("<path d=\"M 0 0 &j;\"/><desc>&j;</desc>");
  EXPECT_EQ(Load(laughs).result, FileResult::InvalidContents);

  // External entities, in text, in content and in an attribute, and an external DTD: none is
  // read (the file holding geometry would add an object if it were).
  const std::filesystem::path geometry =
      std::filesystem::temp_directory_path() /
      ("morvik_svg_geometry_" + std::to_string(::getpid()) + ".xml");
  std::ofstream(geometry) << "<path xmlns=\"http://www.w3.org/2000/svg\" d=\"M 5 5 L 9 9\"/>";
  const std::string declarations =
      "<!ENTITY passwd SYSTEM \"file:///etc/passwd\"><!ENTITY geometry SYSTEM \"file://" +
      geometry.string() + "\">";
  Loaded d = Load("<?xml version=\"1.0\"?><!DOCTYPE svg [" + declarations + "]>" +
                  Page("<desc>&passwd;</desc>&geometry;<path d=\"M 0 0 L 1 1\"/>"));
  EXPECT_EQ(d.result, FileResult::Ok);
  EXPECT_EQ(d.objects.Count(), 1u);
  d = Load("<?xml version=\"1.0\"?><!DOCTYPE svg [" + declarations + "]>" +
           Page("<path d=\"&geometry;\"/>"));
  EXPECT_EQ(d.result, FileResult::InvalidContents);
  d = Load("<?xml version=\"1.0\"?><!DOCTYPE svg SYSTEM \"file://" + geometry.string() + "\">" +
           Page("<path d=\"M 0 0 L 1 1\"/>"));
  EXPECT_EQ(d.result, FileResult::Ok);
  EXPECT_EQ(d.objects.Count(), 1u);
  std::filesystem::remove(geometry);

  // Internal entities as some programs write them (the namespace and styles) still work.
  d = Load(
      "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">"
      "<!ENTITY red \"stroke:#ff0000\">]><svg xmlns=\"&ns_svg;\" width=\"10\" height=\"10\">"
      "<path style=\"&red;\" d=\"M 0 0 L 1 1\"/></svg>");
  ASSERT_EQ(d.result, FileResult::Ok);
  EXPECT_EQ(d.objects.At(0).colour, RgbOf(0xFF, 0, 0));

  // A single path of 100 MB: beyond the parser's limit for one value.
  const std::string huge =
      Page("<path d=\"M 0 0" + Repeat(" L 1.5 2.5 L 3.5 4.5", 5'000'000) + "\"/>");
  ASSERT_GT(huge.size(), 100'000'000u);
  EXPECT_EQ(Load(huge).result, FileResult::InvalidContents);

  // A million nested groups: beyond the parser's depth limit; a deep but sane nesting loads.
  EXPECT_EQ(
      Load(Page(Repeat("<g>", 1'000'000) + "<path d=\"M 0 0 L 1 1\"/>" + Repeat("</g>", 1'000'000)))
          .result,
      FileResult::InvalidContents);
  EXPECT_EQ(
      Load(Page(Repeat("<g>", 200) + "<path d=\"M 0 0 L 1 1\"/>" + Repeat("</g>", 200))).result,
      FileResult::Ok);

  // Uses of uses of uses, ten wide and ten deep: 10^10 copies refused, not drawn.
  std::string uses = "<defs><path id=\"u0\" d=\"M 0 0 L 1 1\"/>";
  for (int level = 1; level <= 10; ++level) {
    uses += "<g id=\"u" + std::to_string(level) + "\">" +
            Repeat("<use xlink:href=\"#u" + std::to_string(level - 1) + "\"/>", 10) + "</g>";
  }
  uses += "</defs><use xlink:href=\"#u10\"/>";
  EXPECT_EQ(Load(Page(uses)).result, FileResult::InvalidContents);

  // Whatever the above tried, the process never held much more than the 100 MB text.
  rusage usage{};
  ASSERT_EQ(::getrusage(RUSAGE_SELF, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 2L * 1024 * 1024) << "peak resident KB";
}

// A large drawing's top-level elements of every kind the walk treats apart, again and again:
// layers by label, by id and by number, elements outside every group, text, groups that are
// hidden or whose conditions fail, uses of elements far away, clip paths and switches.
std::string LargeMixedDrawing(int blocks) {
  std::string body = "<defs><path id=\"far\" d=\"M 0 0 c 1 2 3 4 5 0\"/></defs>";
  for (int i = 0; i < blocks; ++i) {
    const std::string n = std::to_string(i);
    const std::string at = std::to_string(i % 97) + " " + std::to_string(i % 89);
    const std::string layer = i % 2 == 0 ? "Cut" : "Crease";
    const std::string stroke = i % 3 == 0 ? "ff0000" : "00a0ff";
    body += "<g inkscape:groupmode=\"layer\" inkscape:label=\"" + layer +
            "\" transform=\"translate(" + at + ")\">";
    body += "<path id=\"p" + n + "\" style=\"stroke:#" + stroke +
            "\" d=\"M 0 0 L 3 0 A 2 2 0 0 1 3 4 Q 1 6 0 4 Z\"/>";
    body += "<rect x=\"1\" y=\"1\" width=\"2\" height=\"1\"/></g>";
    body += "<g><circle cx=\"" + std::to_string(i % 50) + "\" cy=\"3\" r=\"1.5\"/></g>";
    body += "<g id=\"named" + std::to_string(i % 7) +
            "\"><ellipse cx=\"5\" cy=\"5\" rx=\"2\" ry=\"1\" transform=\"rotate(" + n +
            ")\"/></g>";
    body += "<path d=\"M " + at + " l 1 1\" fill=\"#123456\"/>";
    body += "<text x=\"1\" y=\"1\">label</text>";
    body += "<g systemLanguage=\"xx\"><path d=\"M 0 0 L 9 9\"/></g>";
    body += "<g style=\"display:none\"><path d=\"M 0 0 L 8 8\"/></g>";
    body += "<use xlink:href=\"#p" + std::to_string((i * 7919) % blocks) + "\" x=\"2\"/>";
    body += "<use xlink:href=\"#far\" y=\"" + n + "\"/>";
    body += "<polyline clip-path=\"url(#c)\" points=\"0,0 1,2 3,1\"/>";
    body += "<switch><path systemLanguage=\"xx\" d=\"M 0 0 L 7 7\"/>";
    body += "<polygon points=\"0,0 2,0 1,1\"/></switch>";
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"200mm\" "
         "height=\"150mm\" viewBox=\"0 0 100 75\" stroke=\"#00ff00\">" +
         body + "</svg>";
}

Loaded LoadOnThreads(const std::string& text, unsigned threads) {
  Loaded loaded;
  LoadControl control;
  loaded.result = LoadSvgFromMemory(text.data(), text.size(), "large.svg", loaded.layers,
                                    loaded.objects, control, &loaded.notes, threads);
  return loaded;
}

std::vector<std::string> LayerNames(const LayerList& layers) {
  std::vector<std::string> names;
  for (const LayerRecord& layer : layers.Records()) names.push_back(layer.name);
  return names;
}

std::string Record(const CutObject& object) {
  TagStream stream;
  stream.OpenMemoryForWrite();
  WriteObjectRecord(stream, object);
  return stream.Buffer();
}

TEST(SvgReader, ALargeDrawingReadsTheSameOnAnyNumberOfThreads) {
  const std::string text = LargeMixedDrawing(1500);
  const Loaded one = LoadOnThreads(text, 1);
  ASSERT_EQ(one.result, FileResult::Ok);
  // Cut, Crease, one numbered layer a block (the hidden groups count, those whose conditions
  // fail do not), named0..6 and "0".
  EXPECT_EQ(one.layers.Count(), 2u + 1500u + 7u + 1u);
  EXPECT_EQ(one.layers.At(1)->name, "layer 2");
  EXPECT_EQ(one.layers.Records().back().name, "layer 5998");
  EXPECT_EQ(one.notes.textSkipped, 1500);
  EXPECT_EQ(one.notes.clipPathsIgnored, 1500);
  for (unsigned threads : {2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    const Loaded many = LoadOnThreads(text, threads);
    ASSERT_EQ(many.result, FileResult::Ok);
    EXPECT_EQ(LayerNames(many.layers), LayerNames(one.layers));
    EXPECT_TRUE(many.layers.Records() == one.layers.Records());
    EXPECT_EQ(many.notes.textSkipped, one.notes.textSkipped);
    EXPECT_EQ(many.notes.clipPathsIgnored, one.notes.clipPathsIgnored);
    EXPECT_EQ(many.objects.extMin, one.objects.extMin);
    EXPECT_EQ(many.objects.extMax, one.objects.extMax);
    EXPECT_EQ(many.objects.limMax, one.objects.limMax);
    ASSERT_EQ(many.objects.Count(), one.objects.Count());
    for (std::size_t n = 0; n < one.objects.Count(); ++n) {
      const CutObject& a = one.objects.At(n);
      const CutObject& b = many.objects.At(n);
      ASSERT_EQ(b.layerIndex, a.layerIndex) << n;
      ASSERT_EQ(b.layerName, a.layerName) << n;
      ASSERT_EQ(b.colour, a.colour) << n;
      ASSERT_EQ(b.colourNumber, a.colourNumber) << n;
      ASSERT_EQ(b.bounds, a.bounds) << n;
      ASSERT_EQ(Record(b), Record(a)) << n;
    }
  }
}

TEST(SvgReader, ALargeDrawingFailsAsAWholeWalkWould) {
  const std::string good = LargeMixedDrawing(1500);
  const std::size_t late = good.rfind("<text");  // a top-level element of the last block
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a bad value near the end", std::string(good).insert(late, "<path d=\"M 0 0 L x\"/>")},
      {"a use of the root",
       std::string(good).insert(late, "<use xlink:href=\"#top\"/>").replace(4, 0, " id=\"top\"")},
      {"nothing to cut", Page(Repeat("<g><path d=\"M 1 1\"/><text>t</text></g>", 12'000))},
      {"a shape beyond what a double holds",
       std::string(good).insert(late,
                                "<path d=\"M -1e300 0 L 1e300 1\" transform=\"scale(1e300)\"/>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FileResult whole = LoadOnThreads(c.text, 1).result;
    EXPECT_NE(whole, FileResult::Ok);
    for (unsigned threads : {2u, 8u}) EXPECT_EQ(LoadOnThreads(c.text, threads).result, whole);
  }
}

class CancelOnPump final : public EventPump {
 public:
  explicit CancelOnPump(int after) : left_(after) {}
  void Pump() override {
    if (--left_ == 0) task->Cancel();
  }
  LoadControl* task = nullptr;

 private:
  int left_;
};

TEST(SvgReader, ProgressAndCancel) {
  const std::string text = Page(Repeat("<path d=\"M 0 0 L 1 1\"/>", 20'000));
  test::RecordingProgress progress;
  LoadControl control(progress);
  LayerList layers;
  CutObjectList objects;
  ASSERT_EQ(LoadSvgFromMemory(text.data(), text.size(), "many.svg", layers, objects, control),
            FileResult::Ok);
  EXPECT_EQ(progress.message, "Loading file many.svg (Press ESC key to cancel)");
  EXPECT_TRUE(progress.ended);
  EXPECT_EQ(objects.Count(), 20'000u);

  // On one thread every pump is the loading thread's, so an Escape at any of them is seen.
  // On several, how often the loading thread pumps once the walk begins depends on how the
  // threads share the work, so only the parse's first pump is certain.
  struct Case {
    unsigned threads;
    int after;
  };
  for (const Case c : {Case{1, 1}, Case{1, 3}, Case{1, 40}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, Escape at pump " << c.after);
    CancelOnPump pump(c.after);
    LayerList l;
    CutObjectList o;
    NullProgress quiet;
    LoadControl task(quiet, &pump);
    pump.task = &task;
    EXPECT_EQ(
        LoadSvgFromMemory(text.data(), text.size(), "many.svg", l, o, task, nullptr, c.threads),
        FileResult::Cancelled);
  }
  LoadControl cancelled;
  cancelled.Cancel();
  EXPECT_EQ(Load(Page("<path d=\"M 0 0 L 1 1\"/>"), cancelled).result, FileResult::Cancelled);
}

}  // namespace
}  // namespace morvik
