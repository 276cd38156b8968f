// Reading command text back into blade strokes: moves, cuts, the curve commands, and texts
// that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "output/command_reader.h"

namespace morvik {
namespace {

double Radius(Point p, Point c) { return std::hypot(p.x - c.x, p.y - c.y); }

// Twice the signed area of a closed chain: positive when it runs counter-clockwise.
double SignedArea(const std::vector<Point>& points) {
  double area = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    area += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
  }
  return area;
}

TEST(ReadBladePath, MovesAndStraightCuts) {
  const BladePath path = ReadBladePath(
      "M10,20,D100,20\x03"
      "D100,-5.5\x03");
  ASSERT_TRUE(path.Ok()) << path.error;
  ASSERT_EQ(path.strokes.size(), 3u);
  EXPECT_FALSE(path.strokes[0].cut);
  EXPECT_EQ(path.strokes[0].points.back(), (Point{10, 20}));
  EXPECT_TRUE(path.strokes[1].cut);
  EXPECT_EQ(path.strokes[1].points.front(), (Point{10, 20}));
  EXPECT_EQ(path.strokes[2].points.back(), (Point{100, -5.5}));
  EXPECT_EQ(path.strokes[2].commandOffset, 15u);
}

TEST(ReadBladePath, CirclesAndArcs) {
  // A full circle, counter-clockwise from angle 0.
  BladePath path = ReadBladePath("M150,100,W100,100,50,50,0,3600\x03");
  ASSERT_TRUE(path.Ok()) << path.error;
  ASSERT_EQ(path.strokes.size(), 2u);
  const std::vector<Point>& circle = path.strokes[1].points;
  for (const Point& p : circle) EXPECT_NEAR(Radius(p, {100, 100}), 50, 0.25);
  EXPECT_NEAR(circle.back().x, 150, 1e-9);
  EXPECT_GT(SignedArea(circle), 0);

  // A circle command not begun at its first angle: the blade goes there lifted.
  path = ReadBladePath("M100,150,W100,100,50,50,0,3600\x03");
  ASSERT_EQ(path.strokes.size(), 3u);
  EXPECT_FALSE(path.strokes[1].cut);
  EXPECT_EQ(path.strokes[1].points.back(), (Point{150, 100}));

  // An arc from the current point: half a circle under the chord (0,0)-(10,0).
  path = ReadBladePath("M0,0,]5,5,1800,3600\x03");
  ASSERT_TRUE(path.Ok()) << path.error;
  const std::vector<Point>& half = path.strokes.back().points;
  EXPECT_NEAR(half.back().x, 10, 1e-9);
  EXPECT_NEAR(half.back().y, 0, 1e-9);
  double lowest = 0;
  for (const Point& p : half) lowest = std::min(lowest, p.y);
  EXPECT_NEAR(lowest, -5, 0.25);

  // ")0," lifts the blade to the arc's start; ")1," cuts there.
  path = ReadBladePath(")0,0,0,10,10,0,900,0\x03");
  ASSERT_EQ(path.strokes.size(), 2u);
  EXPECT_FALSE(path.strokes[0].cut);
  EXPECT_NEAR(path.strokes[1].points.back().x, 0, 1e-9);
  EXPECT_NEAR(path.strokes[1].points.back().y, 10, 1e-9);
  path = ReadBladePath(")1,0,0,10,10,0,900,0\x03");
  EXPECT_TRUE(path.strokes[0].cut);
}

TEST(ReadBladePath, EllipsesByPolarAngleAndTilt) {
  // Semi-axes 100 and 50, the major axis tilted by 90 degrees, from polar angle 0 to 90.
  const BladePath path = ReadBladePath(")0,0,0,100,50,0,900,900\x03");
  ASSERT_TRUE(path.Ok()) << path.error;
  const std::vector<Point>& arc = path.strokes.back().points;
  EXPECT_NEAR(arc.front().x, 0, 1e-9);
  EXPECT_NEAR(arc.front().y, 100, 1e-9);
  EXPECT_NEAR(arc.back().x, -50, 1e-9);
  EXPECT_NEAR(arc.back().y, 0, 1e-9);
  for (const Point& p : arc) {
    // On the ellipse x^2 / 50^2 + y^2 / 100^2 = 1 (the chord points exactly).
    EXPECT_NEAR(p.x * p.x / 2500 + p.y * p.y / 10000, 1, 1e-9);
  }
}

TEST(ReadBladePath, PassesOverOtherCommands) {
  const BladePath path = ReadBladePath(
      "=\x03\x03,L0,&1,1,1,TB50,1\n\\0,0,Z4001,2001,J1,!130,1\x03*2,10,1\x03M1,1,F200,0,");
  ASSERT_TRUE(path.Ok()) << path.error;
  EXPECT_EQ(path.strokes.size(), 1u);
  EXPECT_EQ(path.ignoredCommands, 11u);
  EXPECT_TRUE(path.hasWindow);
  EXPECT_EQ(path.windowLow, (Point{0, 0}));
  EXPECT_EQ(path.windowHigh, (Point{4001, 2001}));
  EXPECT_TRUE(path.otherCommands.empty());

  // Kept when asked for: the condition commands with their numbers, placed by their offsets.
  BladeReadOptions keep;
  keep.keepOtherCommands = true;
  const BladePath kept = ReadBladePath("J1,!130,1\x03*2,10,1\x03M1,1,J2,", keep);
  ASSERT_TRUE(kept.Ok()) << kept.error;
  ASSERT_EQ(kept.otherCommands.size(), 4u);
  EXPECT_EQ(kept.otherCommands[1].word, '!');
  EXPECT_EQ(kept.otherCommands[1].numbers, (std::vector<double>{130, 1}));
  EXPECT_EQ(kept.otherCommands[2].numbers, (std::vector<double>{2, 10, 1}));
  EXPECT_LT(kept.otherCommands[2].commandOffset, kept.strokes[0].commandOffset);
  EXPECT_GT(kept.otherCommands[3].commandOffset, kept.strokes[0].commandOffset);
  // They count against the limit like points.
  keep.maxPoints = 3;
  EXPECT_FALSE(ReadBladePath("J1,J2,J3,", keep).Ok());
}

// A few bytes naming a huge radius draw a bounded number of chords, still on their curve.
TEST(ReadBladePath, BoundsTheChordsOfOneCurveCommand) {
  struct Case {
    const char* text;
    Point centre;
    double radius;
  };
  const Case cases[] = {
      {"M0,0,W0,0,9999999999999,9999999999999,0,3600\x03", {0, 0}, 9999999999999},
      {"M0,0,]9999999999999,9999999999999,1800,3600\x03", {9999999999999, 0}, 9999999999999},
      {")0,5,5,9999999999999,9999999999999,0,3600,0\x03", {5, 5}, 9999999999999},
  };
  const BladeReadOptions options;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const BladePath path = ReadBladePath(c.text, options);
    ASSERT_TRUE(path.Ok()) << path.error;
    const BladeStroke& curve = path.strokes.back();
    ASSERT_TRUE(curve.cut);
    EXPECT_LE(curve.points.size(), options.maxChordsPerCurve + 1);
    EXPECT_GE(curve.points.size(), 1000u);
    for (std::size_t i = 0; i < curve.points.size(); i += 997) {
      EXPECT_NEAR(Radius(curve.points[i], c.centre) / c.radius, 1.0, 1e-9);
    }
  }
}

TEST(ReadBladePath, RefusesWhatItCannotReadWithoutCrashingOrGrowing) {
  struct Case {
    std::string text;
    std::size_t offset;
  };
  const Case cases[] = {
      {"M1,1,W1,2,3\x03", 5},
      {"D1\x03", 0},
      {"M1.2.3,", 0},
      {"M1,1,)0,1,2,3\x03", 5},
      {"D-,1\x03", 0},
      // Twenty million turns would be more points than a path may hold.
      {"W0,0,1000,1000,0,72000000000\x03", 0},
  };
  for (const Case& c : cases) {
    const BladePath path = ReadBladePath(c.text);
    EXPECT_FALSE(path.Ok()) << c.text;
    EXPECT_EQ(path.errorOffset, c.offset) << c.text << ": " << path.error;
  }
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 131) & 0xFF));
  const BladePath path = ReadBladePath(noise);
  EXPECT_LE(path.strokes.size(), noise.size());
}

}  // namespace
}  // namespace morvik
