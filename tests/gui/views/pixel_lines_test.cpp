// One-pixel lines in a pixel buffer: which pixels a segment sets, the dots, and the edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/pixel_lines.h"

namespace morvik::gui {
namespace {

// A small buffer printed as rows of '#' (set) and '.' (untouched).
struct Canvas {
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}
  PixelBuffer Buffer() { return PixelBuffer{pixels.data(), width, height, width}; }
  std::string Rows() const {
    std::string text;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        text += pixels[static_cast<std::size_t>(y * width + x)] ? '#' : '.';
      text += '|';
    }
    return text;
  }
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};

TEST(PixelLines, SegmentsLeaveOutTheirLastPixel) {
  struct Case {
    DevicePoint from, to;
    const char* rows;
  };
  const Case cases[] = {
      {{0, 0}, {4, 0}, "####.|.....|.....|"},
      {{4, 0}, {0, 0}, ".####|.....|.....|"},
      {{0, 0}, {0, 2}, "#....|#....|.....|"},
      {{0, 0}, {2, 2}, "#....|.#...|.....|"},
      {{0, 0}, {4, 2}, "##...|..##.|.....|"},
      {{1, 1}, {1, 1}, ".....|.....|.....|"},   // nothing to draw
      {{-3, 1}, {3, 1}, ".....|###..|.....|"},  // starts outside
      {{2, -100}, {2, 100}, "..#..|..#..|..#..|"},
      {{-2000000000, 2}, {2000000000, 2}, ".....|.....|#####|"},  // cut back, not walked
      {{9, 9}, {20, 20}, ".....|.....|.....|"},
  };
  for (const Case& c : cases) {
    Canvas canvas(5, 3);
    std::uint32_t phase = 0;
    DrawPixelLine(canvas.Buffer(), c.from, c.to, 1, false, phase);
    EXPECT_EQ(canvas.Rows(), c.rows)
        << c.from.x << "," << c.from.y << " " << c.to.x << "," << c.to.y;
  }
}

TEST(PixelLines, DotsRunOnFromSegmentToSegment) {
  Canvas canvas(7, 2);
  std::uint32_t phase = 0;
  // A chain of three pieces: every other pixel of the whole chain.
  DrawPixelLine(canvas.Buffer(), {0, 0}, {3, 0}, 1, true, phase);
  DrawPixelLine(canvas.Buffer(), {3, 0}, {4, 0}, 1, true, phase);
  DrawPixelLine(canvas.Buffer(), {4, 0}, {7, 0}, 1, true, phase);
  EXPECT_EQ(canvas.Rows(), "#.#.#.#|.......|");
  EXPECT_EQ(phase, 7u);
}

TEST(PixelLines, TheSelectionIsTwoPixelsWideInDashes) {
  struct Case {
    DevicePoint from, to;
    bool gaps;
    const char* rows;
  };
  // Six on, three off, the dashes running on from the phase of the segment before.
  const Case cases[] = {
      {{0, 0}, {11, 0}, false, "######...##|######...##|...........|"},
      {{0, 0}, {11, 0}, true, "######222##|######222##|...........|"},
      {{0, 0}, {0, 3}, false, "##.........|##.........|##.........|"},    // the width to the right
      {{10, 2}, {-5, 2}, false, "...........|...........|##...######|"},  // cut at the edges
  };
  for (const Case& c : cases) {
    Canvas canvas(11, 3);
    std::uint32_t phase = 0;
    const std::uint32_t gap = 2;
    DrawSelectionLine(canvas.Buffer(), c.from, c.to, 1, c.gaps ? &gap : nullptr, phase);
    std::string rows;
    for (int y = 0; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        const std::uint32_t v = canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)];
        rows += v == 0 ? '.' : v == 1 ? '#' : '2';
      }
      rows += '|';
    }
    EXPECT_EQ(rows, c.rows) << c.from.x << "," << c.from.y << " " << c.to.x << "," << c.to.y;
  }
  Canvas dot(3, 3);
  DrawSelectionDot(dot.Buffer(), {1, 1}, 1);
  EXPECT_EQ(dot.Rows(), "...|.##|.##|");
}

TEST(PixelLines, APixelOutsideIsLeftAlone) {
  Canvas canvas(2, 2);
  DrawPixel(canvas.Buffer(), {1, 0}, 1);
  DrawPixel(canvas.Buffer(), {2, 0}, 1);
  DrawPixel(canvas.Buffer(), {-1, 1}, 1);
  DrawPixel(canvas.Buffer(), {0, 2}, 1);
  EXPECT_EQ(canvas.Rows(), ".#|..|");
}

}  // namespace
}  // namespace morvik::gui
