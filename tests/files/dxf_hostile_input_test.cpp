// DXF input built to break readers: lying counts, huge lines, odd numbers and degenerate
// curves must end in a clear result code or a drawing that can be shown and cut.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../support/dxf_text.h"
#include "files/dxf_reader.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {

// Failures name the result instead of dumping its bytes.
static void PrintTo(FileResult result, std::ostream* out) {
  *out << static_cast<int>(result) << " \"" << FileResultMessage(result) << "\"";
}

namespace {

using test::DxfText;

struct Loaded {
  FileResult result = FileResult::Ok;
  LayerList layers;
  CutObjectList objects;
};

Loaded Load(const std::string& text) {
  Loaded loaded;
  NullProgress progress;
  LoadControl control(progress);
  loaded.result = LoadDxfFromMemory(text.data(), text.size(), "hostile.dxf", loaded.layers,
                                    loaded.objects, control);
  return loaded;
}

// The same through a file on disk: the reader's buffer is then refilled, which cuts long
// lines and groups at arbitrary places that a load from memory never meets.
Loaded LoadFromFile(const std::string& text) {
  // The pid keeps the sanitized and the plain suites apart when they run side by side.
  const auto path = std::filesystem::temp_directory_path() /
                    ("morvik_dxf_hostile_" + std::to_string(::getpid()) + ".dxf");
  std::ofstream(path, std::ios::binary) << text;
  Loaded loaded;
  NullProgress progress;
  LoadControl control(progress);
  loaded.result = LoadDxf(path.string(), loaded.layers, loaded.objects, control);
  std::filesystem::remove(path);
  return loaded;
}

// A whole drawing around the given entity groups.
std::string Entities(const DxfText& body) {
  return DxfText().Section("ENTITIES").Text() + body.Text() + DxfText().EndSection().Eof().Text();
}

template <typename T>
const T& Only(const Loaded& loaded) {
  EXPECT_EQ(loaded.objects.Count(), 1u);
  return dynamic_cast<const T&>(loaded.objects.At(0));
}

// What a view, the sort and the layout need of any loaded drawing: every box and the extents
// finite and ordered.
void ExpectSoundDrawing(const Loaded& loaded) {
  ASSERT_EQ(loaded.result, FileResult::Ok);
  ASSERT_GT(loaded.objects.Count(), 0u);
  for (std::size_t n = 0; n < loaded.objects.Count(); ++n) {
    const Bounds& b = loaded.objects.At(n).bounds;
    SCOPED_TRACE("object " + std::to_string(n));
    EXPECT_TRUE(std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) &&
                std::isfinite(b.maxY))
        << b.minX << " " << b.minY << " " << b.maxX << " " << b.maxY;
    EXPECT_LE(b.minX, b.maxX);
    EXPECT_LE(b.minY, b.maxY);
  }
  const Point min = loaded.objects.extMin;
  const Point max = loaded.objects.extMax;
  EXPECT_TRUE(std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) &&
              std::isfinite(max.y));
  EXPECT_LE(min.x, max.x);
  EXPECT_LE(min.y, max.y);
}

// Sound drawing: a declared count sizes nothing beyond what the file holds; the arrays keep
// exactly the items given, and the reserve stays small.
TEST(DxfHostileInput, DeclaredCountsAreNotTrusted) {
  for (const char* count : {"2147483647", "-2147483648", "99999999999999999999"}) {
    SCOPED_TRACE(count);
    DxfText body;
    body.Group(0, "SPLINE")
        .Group(71, "1")
        .Group(72, count)
        .Group(73, count)
        .Group(74, count)
        .Group(40, 0.0)
        .Group(40, 0.0)
        .Group(40, 1.0)
        .Group(40, 1.0)
        .Group(10, 0.0)
        .Group(20, 0.0)
        .Group(10, 4.0)
        .Group(20, 2.0);
    body.Group(0, "LWPOLYLINE")
        .Group(90, count)
        .Group(10, 1.0)
        .Group(20, 2.0)
        .Group(10, 3.0)
        .Group(20, 4.0);
    const Loaded loaded = Load(Entities(body));
    ASSERT_NO_FATAL_FAILURE(ExpectSoundDrawing(loaded));
    ASSERT_EQ(loaded.objects.Count(), 2u);
    const auto& spline = dynamic_cast<const Spline&>(loaded.objects.At(0));
    EXPECT_EQ(spline.knots.size(), 4u);
    EXPECT_EQ(spline.controlPoints.size(), 2u);
    EXPECT_TRUE(spline.fitPoints.empty());
    EXPECT_LT(spline.knots.capacity(), 4096u);
    EXPECT_LT(spline.controlPoints.capacity(), 4096u);
    EXPECT_EQ(spline.bounds, (Bounds{0, 0, 4, 2}));
    const auto& polyline = dynamic_cast<const Polyline&>(loaded.objects.At(1));
    EXPECT_EQ(polyline.vertices, (std::vector<Vertex>{{1, 2, 0}, {3, 4, 0}}));
    EXPECT_LT(polyline.vertices.capacity(), 4096u);
  }
}

// A bulge or a y before any x is kept for the first vertex; with no x at all there is no
// vertex and the polyline is dropped.
TEST(DxfHostileInput, LwPolylineGroupsBeforeTheFirstX) {
  DxfText early;
  early.Group(0, "LWPOLYLINE")
      .Group(42, 0.5)
      .Group(20, 7.0)
      .Group(10, 1.0)
      .Group(10, 3.0)
      .Group(20, 2.0);
  const Loaded loaded = Load(Entities(early));
  ASSERT_NO_FATAL_FAILURE(ExpectSoundDrawing(loaded));  // sound drawing, exact vertices
  EXPECT_EQ(Only<Polyline>(loaded).vertices, (std::vector<Vertex>{{1, 7, 0.5}, {3, 2, 0}}));

  DxfText noX;
  noX.Group(0, "LWPOLYLINE").Group(70, "1").Group(20, 7.0).Group(42, 1.0);
  EXPECT_EQ(Load(Entities(noX)).result, FileResult::NoValidData);  // exact code
}

// Exact code: a POLYLINE that no VERTEX follows is dropped, whatever ends it.
TEST(DxfHostileInput, PolylineWithoutVertices) {
  struct Case {
    const char* what;
    DxfText body;
    FileResult result;
    std::size_t objects;
  };
  const Case cases[] = {
      {"alone", DxfText().Group(0, "POLYLINE").Group(66, "1").Group(70, "1"),
       FileResult::NoValidData, 0},
      {"only SEQEND", DxfText().Group(0, "POLYLINE").Group(0, "SEQEND").Group(0, "SEQEND"),
       FileResult::NoValidData, 0},
      {"before a LINE", DxfText().Group(0, "POLYLINE").Group(70, "1").Line(0, 0, 1, 1),
       FileResult::Ok, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded loaded = Load(Entities(c.body));
    EXPECT_EQ(loaded.result, c.result);
    EXPECT_EQ(loaded.objects.Count(), c.objects);
  }
}

// Exact code: a file that stops inside ENTITIES is invalid however it stops, even when an
// EOF pair comes first (inside a section it is only an entity name).
TEST(DxfHostileInput, FilesEndingInsideEntities) {
  const std::string start = DxfText().Section("ENTITIES").Line(0, 0, 1, 1).Text();
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"after a whole entity", start},
      {"after a code line", start + "10\n"},
      {"inside a code line", start + "1"},
      {"inside a value line", start + "10\n5.2"},
      {"inside a skipped entity", start + "0\nTEXT\n1\nhello\n"},
      {"inside a polyline's vertices",
       start + DxfText().Group(0, "POLYLINE").Group(0, "VERTEX").Group(10, 1.0).Text()},
      {"EOF but no ENDSEC", start + DxfText().Eof().Text()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.text).result, FileResult::InvalidContents);
  }
}

// Lines longer than the value buffer are cut after 1023 bytes and the rest comes as further
// lines, so the groups after a long line pair up again only when it was cut into an odd
// number of pieces.
TEST(DxfHostileInput, MegabyteLines) {
  constexpr std::size_t kOddPieces = 1023 * 1025;  // 1025 pieces: the pairing survives
  constexpr std::size_t kMegabyte = 1 << 20;       // 1026 pieces: the pairing shifts by one
  struct Case {
    const char* what;
    std::string groups;  // between the LINE's start x and its end point
    FileResult result;
    std::size_t layerNameSize;  // the rest is checked when Ok
    Point end;
  };
  const Case cases[] = {
      // Each pair of pieces is a group with a code far beyond int32, ignored; the last piece
      // takes "ABC" as its value.
      {"code line of digits, odd pieces",
       std::string(kOddPieces, '7') + "\nABC\n",
       FileResult::Ok,
       0,
       {3, 4}},
      // The last piece takes "ABC" as its code line.
      {"code line of digits, 1 MB",
       std::string(kMegabyte, '7') + "\nABC\n",
       FileResult::InvalidContents,
       0,
       {}},
      // The first 1023 bytes name the layer; the rest are code lines of letters.
      {"layer name of 1 MB",
       "8\n" + std::string(kMegabyte, 'L') + "\n",
       FileResult::InvalidContents,
       0,
       {}},
      // The first 1023 digits name the layer; the rest pair up as ignored groups.
      {"layer name of digits, odd pieces",
       "8\n" + std::string(kOddPieces, '7') + "\n",
       FileResult::Ok,
       1023,
       {3, 4}},
      // The pieces after the first read as code 0 with entity names "000...": the LINE ends
      // there without its end point, and the groups after the long line belong to a skipped
      // entity.
      {"value of zeros, odd pieces",
       "999\n" + std::string(kOddPieces, '0') + "\n",
       FileResult::Ok,
       0,
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string body = DxfText().Group(0, "LINE").Group(10, 1.0).Text() + c.groups +
                             DxfText().Group(11, 3.0).Group(21, 4.0).Text();
    const std::string text =
        DxfText().Section("ENTITIES").Text() + body + DxfText().EndSection().Eof().Text();
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "from a file" : "from memory");
      const Loaded loaded = fromFile ? LoadFromFile(text) : Load(text);
      ASSERT_EQ(loaded.result, c.result);  // exact code
      if (c.result != FileResult::Ok) continue;
      const auto& line = Only<Line>(loaded);  // and a sound drawing of exactly what was read
      EXPECT_EQ(line.start, (Point{1, 0}));
      EXPECT_EQ(line.end, c.end);
      EXPECT_EQ(line.layerName.size(), c.layerNameSize);
    }
  }
}

// Sound drawing: whatever follows the EOF pair is never read, not even a code line that would
// be invalid or bytes that are not text.
TEST(DxfHostileInput, JunkAfterEof) {
  const std::string drawing = Entities(DxfText().Line(0, 0, 1, 1));
  std::string binary(4096, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37 % 256);
  const std::string another = DxfText().Section("ENTITIES").Line(5, 5, 6, 6).Text();
  for (const std::string& junk : {std::string("1O\nbad code\n"), binary, another}) {
    const Loaded loaded = Load(drawing + junk);
    ASSERT_NO_FATAL_FAILURE(ExpectSoundDrawing(loaded));
    EXPECT_EQ(Only<Line>(loaded).end, (Point{1, 1}));
  }
}

// Reals follow atof: the longest prefix that is a number counts, tiny values become 0. A
// value no double can hold, NaN or an infinity cannot be cut: exact code InvalidContents.
TEST(DxfHostileInput, RealValues) {
  struct Case {
    std::string text;
    FileResult result;
    double value;  // the line's start x when Ok
  };
  const Case cases[] = {
      {"1.0E 20", FileResult::Ok, 1.0},
      {"2.5e", FileResult::Ok, 2.5},
      {"-.5x", FileResult::Ok, -0.5},
      {"1e-400", FileResult::Ok, 0.0},
      {"-1e-400", FileResult::Ok, 0.0},
      {"0." + std::string(400, '0') + "1", FileResult::Ok, 0.0},
      // Too small although its exponent is positive; and zero whatever its exponent.
      {"0." + std::string(400, '0') + "1e5", FileResult::Ok, 0.0},
      {"0e999", FileResult::Ok, 0.0},
      {"1e999", FileResult::InvalidContents, 0},
      {"-1e999", FileResult::InvalidContents, 0},
      {std::string(400, '9'), FileResult::InvalidContents, 0},
      // Beyond the range although its exponent is negative.
      {"1" + std::string(400, '0') + "e-5", FileResult::InvalidContents, 0},
      {"nan", FileResult::InvalidContents, 0},
      {"-NaN", FileResult::InvalidContents, 0},
      {"inf", FileResult::InvalidContents, 0},
      {"-Infinity", FileResult::InvalidContents, 0},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.text.size();
    SCOPED_TRACE(n > 40 ? c.text.substr(0, 12) + "..." + c.text.substr(n - 12) : c.text);
    DxfText body;
    body.Group(0, "LINE").Group(10, c.text).Group(11, 1.0);
    const Loaded loaded = Load(Entities(body));
    EXPECT_EQ(loaded.result, c.result);
    if (c.result == FileResult::Ok && loaded.result == FileResult::Ok) {
      EXPECT_EQ(Only<Line>(loaded).start.x, c.value);
    }
  }
}

// Sound drawing: curves with parameters no CAD program writes still get finite, ordered
// boxes. A negative radius draws the same circle, half a turn on.
TEST(DxfHostileInput, DegenerateCurvesHaveSoundBounds) {
  struct Case {
    const char* what;
    DxfText body;
    std::optional<Bounds> exact;
  };
  const Case cases[] = {
      {"circle of negative radius",
       DxfText().Group(0, "CIRCLE").Group(10, 10.0).Group(20, 10.0).Group(40, -5.0),
       Bounds{5, 5, 15, 15}},
      {"arc of negative radius",
       DxfText().Group(0, "ARC").Group(40, -5.0).Group(50, 0.0).Group(51, 90.0), std::nullopt},
      {"arc of huge angles",
       DxfText().Group(0, "ARC").Group(40, 5.0).Group(50, -1e300).Group(51, 1e300), std::nullopt},
      {"circle of huge radius", DxfText().Group(0, "CIRCLE").Group(40, 1e308),
       Bounds{-1e308, -1e308, 1e308, 1e308}},
      {"ellipse of negative ratio",
       DxfText()
           .Group(0, "ELLIPSE")
           .Group(11, 10.0)
           .Group(21, 0.0)
           .Group(40, -0.5)
           .Group(41, 0.0)
           .Group(42, 6.3),
       std::nullopt},
      {"ellipse of zero axis", DxfText().Group(0, "ELLIPSE").Group(40, 1e300).Group(42, 1e300),
       std::nullopt},
      {"closed polyline of one vertex",
       DxfText().Group(0, "LWPOLYLINE").Group(70, "1").Group(10, 3.0).Group(20, 4.0).Group(42, 1.0),
       Bounds{3, 4, 3, 4}},
      {"closed POLYLINE of one vertex",
       DxfText()
           .Group(0, "POLYLINE")
           .Group(70, "1")
           .Group(0, "VERTEX")
           .Group(10, 3.0)
           .Group(20, 4.0)
           .Group(42, -1.0)
           .Group(0, "SEQEND"),
       Bounds{3, 4, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded loaded = Load(Entities(c.body));
    ExpectSoundDrawing(loaded);
    if (c.exact && loaded.objects.Count() == 1) {
      EXPECT_EQ(loaded.objects.At(0).bounds, *c.exact);
    }
  }
}

// Sound drawing: broken knot vectors and degrees draw what their arrays can hold, within
// finite, ordered boxes, and never read past the arrays (the sanitizer build checks that).
TEST(DxfHostileInput, MalformedSplines) {
  auto spline = [](const char* degree, std::vector<double> knots) {
    DxfText body;
    body.Group(0, "SPLINE").Group(71, degree);
    for (double k : knots) body.Group(40, k);
    const Point points[] = {{0, 0}, {10, 20}, {20, -5}, {30, 10}};
    for (const Point& p : points) body.Group(10, p.x).Group(20, p.y);
    return body;
  };
  struct Case {
    const char* what;
    DxfText body;
    bool withinControlBox;  // a proper knot vector keeps the curve in its control points' hull
  };
  const Case cases[] = {
      {"knots slightly outside the span", spline("3", {-1e-12, 0, 0, 0, 1, 1, 1, 1 + 1e-12}), true},
      {"degree 0", spline("0", {0, 1, 2, 3, 4}), true},
      {"degree 0 with one knot", spline("0", {0}), true},
      {"degree 2147483647", spline("2147483647", {0, 0, 0, 0, 1, 1, 1, 1}), true},
      {"negative degree", spline("-2147483648", {0, 0, 0, 0, 1, 1, 1, 1}), true},
      {"degree beyond the control points", spline("7", {0, 0, 0, 0, 1, 1, 1, 1}), true},
      {"fewer knots than needed", spline("3", {0, 0, 0, 1}), true},
      {"no knots", spline("3", {}), true},
      {"non-monotone knots", spline("3", {5, 0, 3, 1, 4, 0, 2, 9}), false},
      {"knots far apart", spline("2", {-1e308, -1e308, -1e308, 1e308, 1e308, 1e308, 1e308}), false},
      // Out of order, and two of the knots de Boor divides by differ by 1e-307 only: every
      // input is an ordinary number, yet the ratios reach 1e307.
      {"knots out of order by a hair", spline("2", {0, 0, 0, 1, 1e-307, 1e-307, 1, 1}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded loaded = Load(Entities(c.body));
    ExpectSoundDrawing(loaded);
    if (!c.withinControlBox || loaded.objects.Count() != 1) continue;
    const Bounds& b = loaded.objects.At(0).bounds;
    EXPECT_GE(b.minX, 0);
    EXPECT_GE(b.minY, -5);
    EXPECT_LE(b.maxX, 30);
    EXPECT_LE(b.maxY, 20);
  }
}

// Sound drawing: group codes beyond int32 are ignored like any unknown code, and leading
// zeros do not make a known code unknown.
TEST(DxfHostileInput, GroupCodesBeyondInt32) {
  DxfText body;
  body.Group(0, "LINE")
      .Group("99999999999", "7")
      .Group("-99999999999", "7")
      .Group("4294967306", "7")  // 2^32 + 10: must not wrap round to 10
      .Group("0000000000000000000011", "8")
      .Group(21, 9.0);
  const Loaded loaded = Load(Entities(body));
  ASSERT_NO_FATAL_FAILURE(ExpectSoundDrawing(loaded));
  const auto& line = Only<Line>(loaded);
  EXPECT_EQ(line.start, (Point{0, 0}));
  EXPECT_EQ(line.end, (Point{8, 9}));
}

// Sound drawing: a million vertices load whole, without a quadratic step anywhere.
TEST(DxfHostileInput, MillionVertexPolyline) {
  constexpr int kVertices = 1000000;
  std::string body = "0\nLWPOLYLINE\n90\n1000000\n";
  body.reserve(32u * kVertices);
  for (int i = 0; i < kVertices; ++i) {
    const std::string n = std::to_string(i);
    body += "10\n" + n + "\n20\n-" + n + "\n";
  }
  const std::string text =
      DxfText().Section("ENTITIES").Text() + body + DxfText().EndSection().Eof().Text();
  const Loaded loaded = Load(text);
  ASSERT_NO_FATAL_FAILURE(ExpectSoundDrawing(loaded));
  const auto& polyline = Only<Polyline>(loaded);
  ASSERT_EQ(polyline.vertices.size(), static_cast<std::size_t>(kVertices));
  constexpr double kLast = kVertices - 1;
  EXPECT_EQ(polyline.vertices.back(), (Vertex{kLast, -kLast, 0}));
  EXPECT_EQ(polyline.bounds, (Bounds{0, -kLast, kLast, 0}));

  // Some twenty buffer refills split its groups anywhere; not one vertex may change.
  const Loaded fromFile = LoadFromFile(text);
  ASSERT_NO_FATAL_FAILURE(ExpectSoundDrawing(fromFile));
  EXPECT_TRUE(Only<Polyline>(fromFile).vertices == polyline.vertices);
}

}  // namespace
}  // namespace morvik
