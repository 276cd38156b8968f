// SVG panels of blade paths, one per spooled document.
#include "render_svg.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "output/command_reader.h"

namespace morvik::cli {

namespace {

// Every spooled document starts with this fixed text.
constexpr std::string_view kDocumentStart("=\x03\x03,L0,", 7);

// Cuts the stream at each start text without dropping a byte: the pieces joined together give the
// input again, which the byte offsets in RenderSvg rely on. A stream without any start text, even
// an empty one, comes back as one piece. The views point into the caller's buffer.
std::vector<std::string_view> SplitDocuments(std::string_view commands) {
  std::vector<std::string_view> documents;
  std::size_t start = commands.find(kDocumentStart);
  if (start == std::string_view::npos) return {commands};
  if (start > 0) documents.push_back(commands.substr(0, start));  // stray text before the first
  while (start != std::string_view::npos) {
    // The search begins after the current start text; otherwise it would find the same document
    // again and never advance.
    const std::size_t next = commands.find(kDocumentStart, start + kDocumentStart.size());
    documents.push_back(commands.substr(start, next == std::string_view::npos ? next : next - start));
    start = next;
  }
  return documents;
}

// The limits start inverted, so the first point added sets all four of them.
struct Box {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
  void Add(Point p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  bool Empty() const { return !(minX <= maxX); }
};

// The format must take exactly two doubles, since both are always passed on.
void Append(std::string& out, const char* format, double a, double b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  out += buffer;
}

}  // namespace

// Works in two passes: the first reads and measures every document, because the gap and the panel
// positions depend on the tallest one; the second draws. The first unreadable document ends the
// work with `svg` still empty.
RenderResult RenderSvg(std::string_view commands) {
  RenderResult result;
  const std::vector<std::string_view> documents = SplitDocuments(commands);
  std::vector<BladePath> paths;
  std::vector<Box> boxes;
  std::size_t offset = 0;
  for (std::string_view document : documents) {
    BladePath path = ReadBladePath(document);
    if (!path.Ok()) {
      // The reader counts from the start of its document; adding the lengths of the earlier ones
      // gives the position in the whole stream.
      result.error = path.error + " (at byte " + std::to_string(offset + path.errorOffset) + ")";
      return result;
    }
    Box box;
    box.Add({0, 0});  // the plotter's origin stays in view
    for (const BladeStroke& stroke : path.strokes) {
      for (const Point& p : stroke.points) box.Add(p);
    }
    paths.push_back(std::move(path));
    boxes.push_back(box);
    offset += document.size();
  }

  // Panels side by side with a gap of a tenth of the tallest panel; y flipped per panel.
  double height = 1;
  for (const Box& box : boxes) height = std::max(height, box.maxY - box.minY);
  const double gap = height / 10;
  std::string body;
  double x = 0;
  for (std::size_t d = 0; d < paths.size(); ++d) {
    const Box& box = boxes[d];
    const double width = std::max(box.maxX - box.minX, 1.0);
    body += "<g transform=\"translate(";
    // Maps minX to x and, with the flip, maxY to the gap below the top edge. For y from 0 to 200
    // and a gap of 20, y = 200 lands at 20 and y = 0 at 220.
    Append(body, "%.3f,%.3f", x - box.minX, box.maxY + gap);
    body += ") scale(1,-1)\">\n";
    for (const BladeStroke& stroke : paths[d].strokes) {
      body += stroke.cut ? "<polyline class=\"cut\" points=\"" : "<polyline class=\"move\" points=\"";
      for (const Point& p : stroke.points) Append(body, "%.3f,%.3f ", p.x, p.y);
      body += "\"/>\n";
    }
    body += "</g>\n";
    body += "<text x=\"";
    // The baseline lies inside the top gap, so the label stays above its panel.
    Append(body, "%.3f\" y=\"%.3f\"", x, gap * 0.75);
    body += " class=\"label\">Document " + std::to_string(d + 1) + "</text>\n";
    x += width + gap;
  }
  // Takes off the gap after the last panel: widths 100 and 50 with a gap of 20 leave x at 190, so
  // the total is 170.
  const double totalWidth = std::max(x - gap, 1.0);
  std::string& svg = result.svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";
  Append(svg, "%.3f %.3f ", -gap, 0);
  Append(svg, "%.3f %.3f\">\n", totalWidth + 2 * gap, height + 2 * gap);
  svg += "<style>polyline{fill:none;vector-effect:non-scaling-stroke}"
         ".cut{stroke:#000;stroke-width:1}"
         ".move{stroke:#c33;stroke-width:0.6;stroke-dasharray:4 3}"
         ".label{font:";
  char font[64];
  std::snprintf(font, sizeof font, "%.3fpx sans-serif;fill:#333}</style>\n", gap * 0.5);
  svg += font;
  svg += body;
  svg += "</svg>\n";
  return result;
}

}  // namespace morvik::cli
