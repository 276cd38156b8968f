// SVG panels of blade paths, one per spooled document.
#include "render_svg.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // read, close

#include <algorithm>
#include <cerrno>
#include <concepts>  // same_as
#include <cstdio>
#include <cstring>  // strerror
#include <limits>
#include <vector>

#include "output/command_reader.h"

namespace morvik::cli {

namespace {

// Every spooled document starts with this fixed text.
constexpr std::string_view kDocumentStart("=\x03\x03,L0,", 7);

// The most points one polyline element holds.
constexpr std::size_t kPiecePoints = 4096;

std::vector<std::string_view> SplitDocuments(std::string_view commands) {
  std::vector<std::string_view> documents;
  std::size_t start = commands.find(kDocumentStart);
  if (start == std::string_view::npos) return {commands};
  if (start > 0) documents.push_back(commands.substr(0, start));  // stray text before the first
  while (start != std::string_view::npos) {
    const std::size_t next = commands.find(kDocumentStart, start + kDocumentStart.size());
    documents.push_back(
        commands.substr(start, next == std::string_view::npos ? next : next - start));
    start = next;
  }
  return documents;
}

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
};

// Appends printf-formatted numbers, doubles only (the formats are "%f" and "%g"); the text
// grows to fit, however large the numbers.
template <typename... Numbers>
requires(std::same_as<Numbers, double>&&...) void Append(std::string& out, const char* format,
                                                         Numbers... numbers) {
  const int length = std::snprintf(nullptr, 0, format, numbers...);
  if (length <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(length) + 1);
  std::snprintf(out.data() + at, static_cast<std::size_t>(length) + 1, format, numbers...);
  out.resize(at + static_cast<std::size_t>(length));
}

}  // namespace

RenderResult RenderSvg(std::string_view commands, const RenderOptions& options) {
  RenderResult result;
  const std::vector<std::string_view> documents = SplitDocuments(commands);
  std::vector<BladePath> paths;
  std::vector<Box> boxes;
  std::size_t offset = 0;
  BladeReadOptions readOptions;
  readOptions.maxPoints = options.maxPoints;
  for (std::string_view document : documents) {
    BladePath path = ReadBladePath(document, readOptions);
    if (!path.Ok()) {
      result.error = path.error + " (at byte " + std::to_string(offset + path.errorOffset) + ")";
      return result;
    }
    Box box;
    box.Add({0, 0});  // the plotter's origin stays in view
    std::size_t points = 0;
    for (const BladeStroke& stroke : path.strokes) {
      for (const Point& p : stroke.points) box.Add(p);
      points += stroke.points.size();
    }
    // The limit holds for the whole picture, not for each document alone.
    readOptions.maxPoints -= points;
    if (path.hasWindow) {
      box.Add(path.windowLow);
      box.Add(path.windowHigh);
    }
    paths.push_back(std::move(path));
    boxes.push_back(box);
    offset += document.size();
  }

  // Panels side by side with a gap of a tenth of the tallest panel; y flipped per panel.
  // Line widths and the text follow the size of the picture, so that it reads the same
  // whether the job is a label or a banner.
  const double stepsPerMm = 1000.0 / std::max(options.stepMicrometres, 1);
  double height = 1;
  for (const Box& box : boxes) height = std::max(height, box.maxY - box.minY);
  const double gap = height / 10;
  const double line = height / 800;
  std::string body;
  double x = 0;
  for (std::size_t d = 0; d < paths.size(); ++d) {
    const Box& box = boxes[d];
    const BladePath& path = paths[d];
    const double width = std::max(box.maxX - box.minX, 1.0);
    body += "<g transform=\"translate(";
    Append(body, "%.3f,%.3f", x - box.minX, box.maxY + gap);
    body += ") scale(1,-1)\">\n";
    if (path.hasWindow) {
      body += "<rect class=\"window\" x=\"";
      Append(body, "%.3f\" y=\"%.3f\"", std::min(path.windowLow.x, path.windowHigh.x),
             std::min(path.windowLow.y, path.windowHigh.y));
      Append(body, " width=\"%.3f\" height=\"%.3f\"",
             std::fabs(path.windowHigh.x - path.windowLow.x),
             std::fabs(path.windowHigh.y - path.windowLow.y));
      Append(body, " fill=\"#f4f4ec\" stroke=\"#8a8a7a\" stroke-width=\"%.3f\"/>\n", line);
    }
    for (const BladeStroke& stroke : path.strokes) {
      // Long strokes go out in pieces that share their end points: XML readers refuse
      // attribute values of many megabytes.
      for (std::size_t first = 0; first + 1 < stroke.points.size(); first += kPiecePoints - 1) {
        const std::size_t last = std::min(first + kPiecePoints, stroke.points.size());
        if (stroke.cut) {
          body += "<polyline class=\"cut\" fill=\"none\" stroke=\"#000\" stroke-linejoin=\"round\"";
          Append(body, " stroke-width=\"%.3f\" points=\"", line);
        } else {
          body += "<polyline class=\"move\" fill=\"none\" stroke=\"#c33\"";
          Append(body, " stroke-width=\"%.3f\" stroke-dasharray=\"%.3f %.3f\" points=\"",
                 line * 0.6, line * 4, line * 3);
        }
        for (std::size_t i = first; i < last; ++i)
          Append(body, "%.3f,%.3f ", stroke.points[i].x, stroke.points[i].y);
        body += "\"/>\n";
      }
    }
    body += "</g>\n";
    body += "<text class=\"label\" x=\"";
    Append(body, "%.3f\" y=\"%.3f\"", x, gap * 0.75);
    Append(body, " font-family=\"sans-serif\" font-size=\"%.3f\" fill=\"#333\">", gap * 0.5);
    body += "Document " + std::to_string(d + 1);
    if (path.hasWindow) {
      Append(body, ", window %g \xC3\x97 %g mm",
             std::fabs(path.windowHigh.x - path.windowLow.x) / stepsPerMm,
             std::fabs(path.windowHigh.y - path.windowLow.y) / stepsPerMm);
    }
    body += "</text>\n";
    x += width + gap;
  }
  const double totalWidth = std::max(x - gap, 1.0) + 2 * gap;
  const double totalHeight = height + 2 * gap;
  std::string& svg = result.svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  Append(svg, " width=\"%.3fmm\" height=\"%.3fmm\"", totalWidth / stepsPerMm,
         totalHeight / stepsPerMm);
  Append(svg, " viewBox=\"%.3f %.3f ", -gap, 0.0);
  Append(svg, "%.3f %.3f\">\n", totalWidth, totalHeight);
  svg += "<rect x=\"";
  Append(svg, "%.3f\" y=\"%.3f\"", -gap, 0.0);
  Append(svg, " width=\"%.3f\" height=\"%.3f\" fill=\"#fff\"/>\n", totalWidth, totalHeight);
  svg += body;
  svg += "</svg>\n";
  return result;
}

bool ReadCommandFile(const std::string& path, std::string& text, std::string& error) {
  auto fail = [&](int cause) {
    error =
        std::string(cause == ENOENT ? "The file cannot be found." : "A file cannot be loaded.") +
        " " + path + ": " + std::strerror(cause);
    return false;
  };
  // Without O_NONBLOCK opening a FIFO would wait for a writer before fstat could refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int cause = errno;
    ::close(fd);
    return fail(cause);
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    if (S_ISDIR(status.st_mode)) return fail(EISDIR);
    error = "A file cannot be loaded. " + path + ": not a regular file";
    return false;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int cause = errno;
      ::close(fd);
      return fail(cause);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace morvik::cli
