// The reader of plotter command text.
#include "output/command_reader.h"

#include <algorithm>
#include <charconv>  // from_chars
#include <cmath>

namespace morvik {

namespace {

constexpr char kEnd = '\x03';
constexpr double kRadPerDegree = 0.017453292519943295;

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

class Reader {
 public:
  Reader(std::string_view text, const BladeReadOptions& options) : text_(text), options_(options) {}

  BladePath Run() {
    while (pos_ < text_.size() && path_.Ok()) {
      const char c = text_[pos_];
      if (c == ',' || c == kEnd || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        ++pos_;
        continue;
      }
      const std::size_t offset = pos_++;
      if (!ReadNumbers()) {
        Fail(offset, std::string("bad number after '") + c + "'");
        break;
      }
      Command(c, offset);
    }
    return std::move(path_);
  }

 private:
  void Fail(std::size_t offset, std::string why) {
    if (!path_.error.empty()) return;
    path_.error = std::move(why);
    path_.errorOffset = offset;
  }

  // The numbers after a command word, separated by "," and ended by ETX or by a "," that is
  // not followed by a number.
  bool ReadNumbers() {
    numbers_.clear();
    while (pos_ < text_.size() && StartsNumber(text_[pos_])) {
      double value = 0;
      const char* first = text_.data() + pos_;
      const char* last = text_.data() + text_.size();
      const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
      if (ec != std::errc() || !std::isfinite(value)) return false;
      pos_ += static_cast<std::size_t>(end - first);
      numbers_.push_back(value);
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == kEnd) ++pos_;
      break;
    }
    return true;
  }

  void Command(char c, std::size_t offset) {
    const std::size_t n = numbers_.size();
    switch (c) {
      case 'M':
      case 'D':
        if (n < 2 || n % 2 != 0) return Wrong(c, offset, "pairs of numbers");
        for (std::size_t i = 0; i < n; i += 2)
          Straight(c == 'D', {numbers_[i], numbers_[i + 1]}, offset);
        return;
      case 'W': {
        if (n != 6 && n != 7) return Wrong(c, offset, "6 or 7 numbers");
        const Point centre{numbers_[0], numbers_[1]};
        const double r1 = numbers_[2];
        const double r2 = numbers_[3];
        const double a1 = numbers_[4] / 10;
        const double a2 = numbers_[5] / 10;
        const Point start = OnCircle(centre, r1, a1);
        // The circle begins at its first angle; the blade goes there lifted.
        if (Distance(start, at_) > 1e-9) Straight(false, start, offset);
        Spiral(centre, r1, r2, a1, a2, offset);
        return;
      }
      case ')': {
        if (n != 8) return Wrong(c, offset, "8 numbers");
        const bool fromHere = numbers_[0] == 1;
        EllipseArc(fromHere, {numbers_[1], numbers_[2]}, numbers_[3], numbers_[4], numbers_[5] / 10,
                   numbers_[6] / 10, numbers_[7] / 10, offset);
        return;
      }
      case ']': {
        if (n != 4) return Wrong(c, offset, "4 numbers");
        const double r1 = numbers_[0];
        const double a1 = numbers_[2] / 10;
        // The arc starts where the blade stands: its centre lies r1 away at angle a1 + 180.
        const Point centre{at_.x - r1 * std::cos(a1 * kRadPerDegree),
                           at_.y - r1 * std::sin(a1 * kRadPerDegree)};
        Spiral(centre, r1, numbers_[1], a1, numbers_[3] / 10, offset);
        return;
      }
      case '\\':
      case 'Z':
        if (n == 2) {
          (c == 'Z' ? path_.windowHigh : path_.windowLow) = Point{numbers_[0], numbers_[1]};
          path_.hasWindow = path_.hasWindow || c == 'Z';
        }
        ++path_.ignoredCommands;
        return;
      default:
        ++path_.ignoredCommands;
        if (options_.keepOtherCommands && Room(1 + n)) {
          path_.otherCommands.push_back(PlotterCommand{c, offset, numbers_});
        }
        return;
    }
  }

  void Wrong(char c, std::size_t offset, const char* what) {
    Fail(offset,
         std::string("'") + c + "' needs " + what + ", found " + std::to_string(numbers_.size()));
  }

  static double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
  static Point OnCircle(Point c, double r, double degrees) {
    return {c.x + r * std::cos(degrees * kRadPerDegree),
            c.y + r * std::sin(degrees * kRadPerDegree)};
  }

  void Straight(bool cut, Point to, std::size_t offset) {
    if (!Room(2)) return;
    path_.strokes.push_back(BladeStroke{cut, offset, {at_, to}});
    at_ = to;
  }

  // Chords for a sweep of `sweepRadians` on a curve whose radius is at most `radius`: the
  // sagitta r d^2 / 8 stays within the tolerance, unless that needs more than
  // maxChordsPerCurve chords; then the chords are as coarse as that bound asks, up to the
  // coarsest step. A sweep of so many turns that even the coarsest step is too fine is refused.
  std::size_t Chords(double sweepRadians, double radius, std::size_t offset) {
    const double coarsest = 0.39;
    const double step =
        radius > 0 ? std::min(std::sqrt(8 * options_.chordTolerance / radius), coarsest) : coarsest;
    const double sweep = std::fabs(sweepRadians);
    const double limit =
        static_cast<double>(std::min(options_.maxChordsPerCurve, options_.maxPoints));
    double count = std::ceil(sweep / step);
    if (count > limit && sweep / limit <= coarsest) count = limit;
    if (!(count <= limit)) {
      Fail(offset, "a curve with more points than allowed");
      return 0;
    }
    return std::max<std::size_t>(1, static_cast<std::size_t>(count));
  }

  bool Room(std::size_t more) {
    points_ += more;
    if (points_ > options_.maxPoints) {
      Fail(pos_, "more points than allowed");
      return false;
    }
    return true;
  }

  // A circle arc whose radius runs from r1 to r2 over the sweep a1 -> a2 (degrees).
  void Spiral(Point centre, double r1, double r2, double a1, double a2, std::size_t offset) {
    const std::size_t count =
        Chords((a2 - a1) * kRadPerDegree, std::max(std::fabs(r1), std::fabs(r2)), offset);
    if (count == 0 || !Room(count + 1)) return;
    BladeStroke stroke{true, offset, {}};
    stroke.points.reserve(count + 1);
    stroke.points.push_back(at_);
    for (std::size_t i = 1; i <= count; ++i) {
      const double f = static_cast<double>(i) / static_cast<double>(count);
      stroke.points.push_back(OnCircle(centre, r1 + (r2 - r1) * f, a1 + (a2 - a1) * f));
    }
    at_ = stroke.points.back();
    path_.strokes.push_back(std::move(stroke));
  }

  // An elliptical arc: semi-axes a (along the tilt) and b, from polar angle t1 to t2 measured
  // in the ellipse's own frame, all in degrees.
  void EllipseArc(bool fromHere, Point centre, double a, double b, double t1, double t2,
                  double tilt, std::size_t offset) {
    const double ct = std::cos(tilt * kRadPerDegree);
    const double st = std::sin(tilt * kRadPerDegree);
    // The eccentric angle of polar angle t, kept on the same turn as t: both lie in the same
    // quadrant, so they differ by less than a quarter turn.
    auto eccentric = [&](double tDegrees) {
      const double t = tDegrees * kRadPerDegree;
      const double u = std::atan2(a * std::sin(t), b * std::cos(t));
      return t + std::remainder(u - t, 2 * 3.14159265358979323846);
    };
    auto point = [&](double u) {
      const double x = a * std::cos(u);
      const double y = b * std::sin(u);
      return Point{centre.x + x * ct - y * st, centre.y + x * st + y * ct};
    };
    const double u1 = eccentric(t1);
    const double u2 = eccentric(t2);
    const Point start = point(u1);
    if (Distance(start, at_) > 1e-9) Straight(fromHere, start, offset);
    if (!path_.Ok()) return;
    const std::size_t count = Chords(u2 - u1, std::max(std::fabs(a), std::fabs(b)), offset);
    if (count == 0 || !Room(count + 1)) return;
    BladeStroke stroke{true, offset, {}};
    stroke.points.reserve(count + 1);
    stroke.points.push_back(at_);
    for (std::size_t i = 1; i <= count; ++i) {
      stroke.points.push_back(
          point(u1 + (u2 - u1) * static_cast<double>(i) / static_cast<double>(count)));
    }
    at_ = stroke.points.back();
    path_.strokes.push_back(std::move(stroke));
  }

  std::string_view text_;
  const BladeReadOptions& options_;
  std::size_t pos_ = 0;
  std::size_t points_ = 0;
  std::vector<double> numbers_;
  Point at_{0, 0};
  BladePath path_;
};

}  // namespace

BladePath ReadBladePath(std::string_view commands, const BladeReadOptions& options) {
  return Reader(commands, options).Run();
}

}  // namespace morvik
