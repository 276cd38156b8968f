// The HPGL reader: a small interpreter of the instructions that plot files of cutting and
// drawing programs use. Plotter units are 1/40 mm; the y axis points up as in the drawing.
#include "files/hpgl_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "model/circle.h"
#include "model/ellipse.h"
#include "model/load_control.h"
#include "model/polyline.h"

namespace morvik {

namespace {

// Positions and sizes are kept in plotter units while reading and divided by this on their way
// into an object: 400 units become 10 mm.
constexpr double kUnitsPerMm = 40.0;
// Ends label text until a DT names another byte; IN and DF bring it back.
constexpr char kEtx = '\x03';
constexpr char kEscape = '\x1b';
// Without a medium there are no hard-clip limits: scaling points P1 and P2 start here.
constexpr Point kDefaultP1{0, 0};
constexpr Point kDefaultP2{10000, 10000};

// Packs two letters into one int, so that an instruction can be a case label of a switch. The
// order counts: PU and UP give different numbers. Run passes upper-case letters, so lower-case
// instructions match too.
constexpr int Mnemonic(char a, char b) { return (a << 8) | b; }

// Instructions that set up the device, the pen's speed or force, line types, or ask the
// plotter for answers: they change nothing a cut follows, so they are passed over quietly.
constexpr std::array kQuiet = {
    Mnemonic('L', 'T'), Mnemonic('V', 'S'), Mnemonic('F', 'S'), Mnemonic('P', 'T'),
    Mnemonic('P', 'W'), Mnemonic('W', 'U'), Mnemonic('N', 'R'), Mnemonic('P', 'G'),
    Mnemonic('B', 'P'), Mnemonic('P', 'S'), Mnemonic('C', 'O'), Mnemonic('O', 'I'),
    Mnemonic('O', 'E'), Mnemonic('O', 'P'), Mnemonic('O', 'S'), Mnemonic('O', 'H'),
    Mnemonic('O', 'W'), Mnemonic('O', 'F'), Mnemonic('O', 'C'), Mnemonic('O', 'A'),
    Mnemonic('O', 'D'), Mnemonic('S', 'I'), Mnemonic('S', 'R'), Mnemonic('S', 'L'),
    Mnemonic('D', 'I'), Mnemonic('D', 'R'), Mnemonic('C', 'S'), Mnemonic('C', 'A'),
    Mnemonic('S', 'S'), Mnemonic('S', 'A'), Mnemonic('E', 'S'), Mnemonic('L', 'O'),
};

// Plain ASCII ranges, so the locale has no say in where an instruction begins.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Interprets the bytes in one pass. Run finds the next two-letter mnemonic, ReadNumbers gathers
// its parameters into numbers_, and the drawing methods turn them into objects for the builder.
// Lines and circular arcs collect in run_ and become one polyline in FlushRun; circles, rectangles
// and elliptical arcs are appended at once, after a flush, so that objects keep the order of the
// file. The bytes, builder and control are not owned and must outlive the reader.
class HpglReader {
 public:
  HpglReader(const char* data, std::size_t size, DrawingBuilder& builder, LoadControl& control)
      : data_(data), size_(size), builder_(builder), control_(control) {}

  void Run();
  std::int64_t Unknown() const { return unknown_; }
  // Quiet instructions count here as well; labels and PE do not. A file without a single known
  // instruction is refused by LoadBytes.
  bool SawInstruction() const { return known_ > 0; }

 private:
  // Reading. ------------------------------------------------------------------------------
  bool AtEnd() const { return pos_ >= size_; }
  void SkipSeparators() {
    while (!AtEnd()) {
      const char c = data_[pos_];
      if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else {
        break;
      }
    }
  }
  // The parameters of the current instruction: numbers up to ';', the next letter or the end.
  void ReadNumbers();
  // Passes over the terminator too. When it never comes, the rest of the file is skipped.
  void SkipPast(char terminator) {
    while (!AtEnd() && data_[pos_] != terminator) ++pos_;
    if (!AtEnd()) ++pos_;
  }
  void SkipEscapeSequence();

  // Coordinates. --------------------------------------------------------------------------
  // User units (plotter units when scaling is off) to plotter units.
  Point ToPlotter(double x, double y) const {
    if (!scaling_) return {x, y};
    return {p1_.x + (x - userMin_.x) * scale_.x, p1_.y + (y - userMin_.y) * scale_.y};
  }
  // Applies to points and lengths measured from the plotter's origin; user-unit values go through
  // ToPlotter or the scale factors first.
  static Point ToMm(Point plotter) { return {plotter.x / kUnitsPerMm, plotter.y / kUnitsPerMm}; }
  // Scale factors of user units in plotter units along x and y.
  double ScaleX() const { return scaling_ ? scale_.x : 1.0; }
  double ScaleY() const { return scaling_ ? scale_.y : 1.0; }
  // Compares magnitudes, so a mirrored axis still counts as uniform and circles stay circles. The
  // tolerance is relative and absorbs the rounding of the two divisions that give the factors.
  bool Uniform() const {
    return std::fabs(std::fabs(ScaleX()) - std::fabs(ScaleY())) <= 1e-12 * std::fabs(ScaleX());
  }

  // Drawing. ------------------------------------------------------------------------------
  void Reset();
  void SetScaling(const std::vector<double>& parameters);
  // The inverse of ToPlotter. It divides by both factors, so scaling_ must not be set while one of
  // them is zero.
  Point ToUser(Point plotter) const {
    if (!scaling_) return plotter;
    return {userMin_.x + (plotter.x - p1_.x) / scale_.x,
            userMin_.y + (plotter.y - p1_.y) / scale_.y};
  }
  // Takes its centre in user units, because the arc is a circle only there.
  void EllipticalArc(Point centreUser, double sweepDegrees);
  void MoveOrDraw(Point user, bool relative);
  void LineTo(Point plotter);
  // Takes its centre in plotter units; Run converts it before the call.
  void ArcTo(Point centreUser, double sweepDegrees);
  void Circle(double radius);
  void Rectangle(Point cornerUser);
  void FlushRun();
  std::int32_t Layer();
  std::int32_t PenColourNumber() const { return pen_; }
  void Append(std::unique_ptr<CutObject> object);

  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  DrawingBuilder& builder_;
  LoadControl& control_;
  // Overwritten by each ReadNumbers. Run works on a reference to it, so nothing may call
  // ReadNumbers while an instruction is being carried out.
  std::vector<double> numbers_;
  std::int64_t unknown_ = 0;
  std::int64_t known_ = 0;
  char labelTerminator_ = kEtx;

  // Kept in plotter units even under scaling, so a new SC or IP changes how later coordinates are
  // read but does not move the pen.
  Point position_{0, 0};  // plotter units
  bool penDown_ = false;
  bool relative_ = false;
  int pen_ = 1;
  Point p1_ = kDefaultP1;
  Point p2_ = kDefaultP2;
  bool scaling_ = false;
  Point userMin_{0, 0};
  Point scale_{1, 1};
  // The last SC's parameters, kept because IP moves P1 and P2 and the factors must then be worked
  // out again.
  std::vector<double> scalingParameters_;
  // The connected stroke being drawn. While it is not empty its last vertex is the pen's position.
  // It belongs to pen_, so it must be flushed before the pen is lifted or changed, or another
  // object is appended.
  std::vector<Vertex> run_;  // mm
  // Indexed by pen number; -1 marks a pen that has drawn nothing yet.
  std::vector<std::int32_t> layerOfPen_;
};

// Leaves a following letter unread, so PU100,200PD300,400 needs no semicolon. A sign also starts a
// new number: 10-20 gives 10 and -20. With no parameters numbers_ is left empty, never holding
// those of the instruction before.
void HpglReader::ReadNumbers() {
  numbers_.clear();
  while (true) {
    SkipSeparators();
    if (AtEnd()) return;
    const char c = data_[pos_];
    if (c == ';') {
      ++pos_;
      return;
    }
    if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) return;
    // sign, digits, point, digits: no exponent (an E begins the next instruction)
    std::size_t end = pos_;
    if (data_[end] == '+' || data_[end] == '-') ++end;
    bool digits = false;
    while (end < size_ && data_[end] >= '0' && data_[end] <= '9') ++end, digits = true;
    if (end < size_ && data_[end] == '.') {
      ++end;
      while (end < size_ && data_[end] >= '0' && data_[end] <= '9') ++end, digits = true;
    }
    if (!digits) {
      // At least the sign or point has been consumed, so the loop moves on.
      pos_ = end;  // a lone sign or point: no number
      continue;
    }
    // Copied because strtod needs a terminated string and the bytes are given by length only.
    const std::string text(data_ + pos_, end - pos_);
    const double value = std::strtod(text.c_str(), nullptr);
    // A long enough row of digits becomes infinity, which would spread into every later position.
    // The error ends the load as InvalidContents.
    if (!std::isfinite(value)) throw FormatError("a number beyond the range of a double");
    numbers_.push_back(value);
    pos_ = end;
  }
}

// Skips ESC, a point and one more character, then digits and semicolons, then a closing colon if
// there is one. Without the point just the ESC is passed over and the following bytes are read as
// usual.
void HpglReader::SkipEscapeSequence() {
  ++pos_;  // ESC
  if (!AtEnd() && data_[pos_] == '.') {
    // May step past the end when the file stops after the point; AtEnd therefore compares with >=.
    pos_ += 2;  // ".x"
    while (!AtEnd() &&
           (std::isdigit(static_cast<unsigned char>(data_[pos_])) || data_[pos_] == ';'))
      ++pos_;
    if (!AtEnd() && data_[pos_] == ':') ++pos_;
  }
}

// Flushes first, since the finished stroke still belongs to the state before the reset. The
// selected pen and the layers already made for pens stay as they are.
void HpglReader::Reset() {
  FlushRun();
  penDown_ = false;
  relative_ = false;
  p1_ = kDefaultP1;
  p2_ = kDefaultP2;
  scaling_ = false;
  labelTerminator_ = kEtx;
  position_ = {0, 0};
}

// Derives userMin_, the user point that falls on P1, and scale_, the plotter units per user unit.
// With the default P1 and P2, SC0,100,0,100 gives a factor of 100, so user (50,50) is plotter
// (5000,5000), or 125 mm both ways. Fewer than four numbers turn scaling off.
void HpglReader::SetScaling(const std::vector<double>& numbers) {
  // SC xmin,xmax,ymin,ymax[,type[,left,bottom]]; type 2: SC xmin,xfactor,ymin,yfactor,2.
  if (numbers.size() < 4) {
    scaling_ = false;
    return;
  }
  const double type = numbers.size() >= 5 ? numbers[4] : 0;
  const double dx = p2_.x - p1_.x;
  const double dy = p2_.y - p1_.y;
  // The factors are given outright, so P2 plays no part; a zero factor turns scaling off.
  if (type == 2) {
    userMin_ = {numbers[0], numbers[2]};
    scale_ = {numbers[1], numbers[3]};
    scaling_ = scale_.x != 0 && scale_.y != 0;
    return;
  }
  const double xSpan = numbers[1] - numbers[0];
  const double ySpan = numbers[3] - numbers[2];
  // A span of zero would give an infinite or zero factor, so such a request leaves scaling off.
  if (xSpan == 0 || ySpan == 0 || dx == 0 || dy == 0) {
    scaling_ = false;
    return;
  }
  userMin_ = {numbers[0], numbers[2]};
  scale_ = {dx / xSpan, dy / ySpan};
  if (type == 1) {
    // Isotropic: the smaller factor both ways, the user area placed at left and bottom
    // percent of the room left over (centred by default).
    const double factor = std::min(std::fabs(scale_.x), std::fabs(scale_.y));
    const double left = numbers.size() >= 6 ? numbers[5] : 50;
    const double bottom = numbers.size() >= 7 ? numbers[6] : 50;
    const Point signs{scale_.x < 0 ? -1.0 : 1.0, scale_.y < 0 ? -1.0 : 1.0};
    // Example with the default P1 and P2: SC0,100,0,50,1 gives factors 100 and 200, so 100 is used
    // both ways. Nothing is spare in x and 5000 units are in y; half of that moves userMin_.y to
    // -25, and user y from 0 to 50 lands on 2500 to 7500, centred.
    const double spareX = std::fabs(dx) - factor * std::fabs(xSpan);
    const double spareY = std::fabs(dy) - factor * std::fabs(ySpan);
    scale_ = {signs.x * factor, signs.y * factor};
    userMin_ = {numbers[0] - signs.x * spareX * left / 100 / factor,
                numbers[2] - signs.y * spareY * bottom / 100 / factor};
  }
  scaling_ = true;
}

// Makes the pen's layer when its first object arrives, so a pen that is selected but draws nothing
// leaves no layer. SP limits the number to 255, which bounds the table.
std::int32_t HpglReader::Layer() {
  const auto index = static_cast<std::size_t>(pen_);
  if (index >= layerOfPen_.size()) layerOfPen_.resize(index + 1, -1);
  if (layerOfPen_[index] < 0)
    layerOfPen_[index] = builder_.Layer("Pen " + std::to_string(pen_), PenColourNumber());
  return layerOfPen_[index];
}

void HpglReader::Append(std::unique_ptr<CutObject> object) {
  builder_.AppendNumbered(std::move(object), Layer(), PenColourNumber());
}

// Turns the stroke into one polyline on the current pen's layer. A stroke of a single vertex, such
// as a pen lowered and raised on the spot, is dropped.
void HpglReader::FlushRun() {
  if (run_.size() >= 2) {
    auto polyline = std::make_unique<Polyline>();
    const bool closed =
        run_.size() >= 3 && run_.back().x == run_.front().x && run_.back().y == run_.front().y;
    // The closed flag supplies the last segment, so the repeated start point goes. The vertex
    // before it keeps its bulge, and with it the shape of a closing arc.
    if (closed) run_.pop_back();
    polyline->polylineFlags = closed ? 1 : 0;
    if (!closed) run_.back().bulge = 0;
    polyline->vertices = std::move(run_);
    Append(std::move(polyline));
  }
  // Needed after the move as well: a moved-from vector has no promised contents.
  run_.clear();
}

void HpglReader::LineTo(Point plotter) {
  const Point mm = ToMm(plotter);
  if (run_.empty()) {
    const Point from = ToMm(position_);
    run_.push_back({from.x, from.y, 0});
  }
  // A step of no length adds no vertex, so repeated points do not make empty segments.
  if (run_.back().x != mm.x || run_.back().y != mm.y) run_.push_back({mm.x, mm.y, 0});
  position_ = plotter;
}

// Draws with the pen down and a pen selected, otherwise just moves. A move ends the stroke, since
// the next line starts elsewhere.
void HpglReader::MoveOrDraw(Point value, bool relative) {
  // Relative values are user-unit steps, scaled but not offset.
  const Point target =
      relative ? Point{position_.x + value.x * ScaleX(), position_.y + value.y * ScaleY()}
               : ToPlotter(value.x, value.y);
  if (penDown_ && pen_ != 0) {
    LineTo(target);
  } else {
    FlushRun();
    position_ = target;
  }
}

void HpglReader::ArcTo(Point centre, double sweepDegrees) {
  // The arc from the pen's position about `centre` (plotter units), counter-clockwise for a
  // positive sweep; the pen ends at its far end. Drawn only while the pen is down.
  sweepDegrees = std::clamp(sweepDegrees, -360.0, 360.0);
  const double radius = std::hypot(position_.x - centre.x, position_.y - centre.y);
  const double start = std::atan2(position_.y - centre.y, position_.x - centre.x);
  const double sweep = sweepDegrees * std::numbers::pi / 180;
  // The end is worked out even when nothing is drawn, because later relative steps start from it.
  const Point end{centre.x + radius * std::cos(start + sweep),
                  centre.y + radius * std::sin(start + sweep)};
  if (!(penDown_ && pen_ != 0) || radius == 0 || sweep == 0) {
    FlushRun();
    position_ = end;
    return;
  }
  // A whole turn is two halves: one bulge cannot hold it.
  const int pieces = std::fabs(sweepDegrees) > 180 ? 2 : 1;
  for (int i = 1; i <= pieces; ++i) {
    const double angle = start + sweep * i / pieces;
    const Point to = i == pieces ? end
                                 : Point{centre.x + radius * std::cos(angle),
                                         centre.y + radius * std::sin(angle)};
    if (run_.empty()) {
      const Point from = ToMm(position_);
      run_.push_back({from.x, from.y, 0});
    }
    // A bulge is the tangent of a quarter of the segment's angle and sits on the vertex where the
    // segment begins. A half turn gives tan(45°) = 1; a sweep of 270 degrees is two pieces of 135,
    // each with about 0.668.
    run_.back().bulge = std::tan(sweep / pieces / 4);
    const Point mm = ToMm(to);
    run_.push_back({mm.x, mm.y, 0});
    position_ = to;
  }
}

// Used when the axes have different scales. Radius and angles are measured in user units, and the
// result becomes an ellipse object of its own, as a bulge can describe circular arcs only.
void HpglReader::EllipticalArc(Point centre, double sweepDegrees) {
  // Circular in user units, so an ellipse with axes along x and y in plotter units.
  sweepDegrees = std::clamp(sweepDegrees, -360.0, 360.0);
  const Point from = ToUser(position_);
  const double radius = std::hypot(from.x - centre.x, from.y - centre.y);
  const double theta = std::atan2(from.y - centre.y, from.x - centre.x);
  const double sweep = sweepDegrees * std::numbers::pi / 180;
  const Point end = ToPlotter(centre.x + radius * std::cos(theta + sweep),
                              centre.y + radius * std::sin(theta + sweep));
  if (!(penDown_ && pen_ != 0) || radius == 0 || sweep == 0) {
    FlushRun();
    position_ = end;
    return;
  }
  FlushRun();
  const double sx = ScaleX(), sy = ScaleY();
  const double a = std::fabs(sx) * radius / kUnitsPerMm;
  const double b = std::fabs(sy) * radius / kUnitsPerMm;
  // The angle in the drawing's frame of the user angle t: mirrored axes mirror it.
  const auto drawingAngle = [&](double t) {
    return std::atan2((sy < 0 ? -1 : 1) * std::sin(t), (sx < 0 ? -1 : 1) * std::cos(t));
  };
  // Mirroring one axis reverses the direction of travel; mirroring both restores it.
  const double drawingSweep = sx * sy < 0 ? -sweep : sweep;
  // The object runs counter-clockwise, from startParam up to endParam, so a clockwise arc is
  // entered from its far end. Unmirrored, a sweep of -90 from 90 degrees is stored as 0 to 90.
  const double first = drawingSweep > 0 ? drawingAngle(theta) : drawingAngle(theta + sweep);
  auto ellipse = std::make_unique<Ellipse>();
  ellipse->centre = ToMm(ToPlotter(centre.x, centre.y));
  double start = first;
  if (a >= b) {
    ellipse->majorAxis = {a, 0};
    ellipse->axisRatio = b / a;
  } else {
    ellipse->majorAxis = {0, b};
    ellipse->axisRatio = a / b;
    // Parameter 0 lies on the major axis, which points along y here: a drawing angle of 90 degrees
    // becomes parameter 0.
    start -= std::numbers::pi / 2;
  }
  // The start is no lower than -270 degrees, so one added turn is enough.
  if (start < 0) start += 2 * std::numbers::pi;
  ellipse->startParam = start;
  ellipse->endParam = start + std::fabs(sweep);
  Append(std::move(ellipse));
  position_ = end;
}

// The sign of the radius is ignored. A zero radius or no pen returns before the flush, so the
// stroke being drawn carries on unbroken.
void HpglReader::Circle(double radius) {
  // Drawn whatever the pen's state; the pen stays where it is.
  if (pen_ == 0 || radius == 0) return;
  FlushRun();
  const Point centre = ToMm(position_);
  const double rx = std::fabs(radius * ScaleX()) / kUnitsPerMm;
  const double ry = std::fabs(radius * ScaleY()) / kUnitsPerMm;
  if (Uniform()) {
    // Qualified because inside the class the plain name means this method.
    auto circle = std::make_unique<morvik::Circle>();
    circle->centre = centre;
    circle->radius = rx;
    Append(std::move(circle));
    return;
  }
  auto ellipse = std::make_unique<Ellipse>();
  ellipse->centre = centre;
  ellipse->majorAxis = rx >= ry ? Point{rx, 0} : Point{0, ry};
  ellipse->axisRatio = std::min(rx, ry) / std::max(rx, ry);
  ellipse->startParam = 0;
  ellipse->endParam = 2 * std::numbers::pi;
  Append(std::move(ellipse));
}

// The corner arrives in plotter units. Like a circle, the outline is drawn even with the pen up. A
// rectangle without width or height appends nothing, yet the stroke before it has been ended.
void HpglReader::Rectangle(Point corner) {
  // The outline from the pen's position to the opposite corner; the pen stays.
  if (pen_ == 0) return;
  FlushRun();
  const Point a = ToMm(position_);
  const Point b = ToMm(corner);
  if (a.x == b.x || a.y == b.y) return;
  auto polyline = std::make_unique<Polyline>();
  polyline->polylineFlags = 1;
  polyline->vertices = {{a.x, a.y, 0}, {b.x, a.y, 0}, {b.x, b.y, 0}, {a.x, b.y, 0}};
  Append(std::move(polyline));
}

// Handles one instruction per turn of the loop. Cancelling leaves by CancelError, which drops the
// unfinished stroke, while objects already appended stay with the builder.
void HpglReader::Run() {
  ThrottledPump pump(control_, 256);
  std::size_t reported = 0;
  while (true) {
    pump.Tick();
    if (control_.Cancelled()) throw CancelError();
    // Reports about every 64 KiB, to keep the cost of progress away from the single instruction.
    if (pos_ - reported >= (1u << 16)) {
      reported = pos_;
      control_.progress().SetPosition(static_cast<std::int64_t>(pos_));
    }
    // Anything between instructions that is not one (separators, stray bytes) is passed over.
    while (!AtEnd() && !IsLetter(data_[pos_]) && data_[pos_] != kEscape) ++pos_;
    if (AtEnd()) break;
    if (data_[pos_] == kEscape) {
      SkipEscapeSequence();
      continue;
    }
    // A letter not followed by another cannot begin an instruction. Passing over one byte finds
    // the next pair again.
    if (pos_ + 1 >= size_ || !IsLetter(data_[pos_ + 1])) {
      ++pos_;
      continue;
    }
    const int mnemonic = Mnemonic(Upper(data_[pos_]), Upper(data_[pos_ + 1]));
    pos_ += 2;
    // These must be handled before ReadNumbers, as what follows them is not a list of numbers. The
    // text of LBPU100 would otherwise be carried out as a pen move.
    switch (mnemonic) {
      case Mnemonic('L', 'B'):
      case Mnemonic('W', 'D'):
      case Mnemonic('B', 'L'):
        // Text up to the label terminator: no outline of ours.
        SkipPast(labelTerminator_);
        ++unknown_;
        continue;
      case Mnemonic('P', 'E'):
        // Letters inside this data would look like instructions, so it is skipped unread up to the
        // semicolon.
        SkipPast(';');
        ++unknown_;
        continue;
      case Mnemonic('D', 'T'):
        // Takes the byte directly after the mnemonic, before separators are skipped, so even a
        // blank can become the terminator.
        if (!AtEnd() && data_[pos_] != ';') labelTerminator_ = data_[pos_++];
        ReadNumbers();
        ++known_;
        continue;
      default: break;
    }
    ReadNumbers();
    const std::vector<double>& n = numbers_;
    // Counted in advance; the default case takes it back for an instruction that is not
    // recognised.
    ++known_;
    switch (mnemonic) {
      case Mnemonic('I', 'N'): Reset(); break;
      case Mnemonic('D', 'F'):
        relative_ = false;
        labelTerminator_ = kEtx;
        break;
      case Mnemonic('I', 'P'):
        if (n.size() >= 4) {
          p1_ = {n[0], n[1]};
          p2_ = {n[2], n[3]};
        } else if (n.size() >= 2) {
          // Two numbers move P1 and keep the size of the area, so P2 must be computed while the
          // old P1 is still there. From the defaults, IP1000,2000 gives P2 = (11000,12000).
          p2_ = {p2_.x - p1_.x + n[0], p2_.y - p1_.y + n[1]};
          p1_ = {n[0], n[1]};
        } else {
          p1_ = kDefaultP1;
          p2_ = kDefaultP2;
        }
        // The factors came from the old P1 and P2 and would no longer fit.
        if (scaling_) SetScaling(scalingParameters_);
        break;
      case Mnemonic('S', 'C'):
        scalingParameters_ = n;
        SetScaling(scalingParameters_);
        break;
      case Mnemonic('S', 'P'):
        // Before pen_ changes, or the stroke would land on the new pen's layer.
        FlushRun();
        // Without a number no pen is held: 0 makes later lines plain moves. Fractions are cut off
        // and negative numbers become 0.
        pen_ = n.empty() ? 0 : static_cast<int>(std::clamp(n[0], 0.0, 255.0));
        break;
      case Mnemonic('P', 'U'):
      case Mnemonic('P', 'D'):
      case Mnemonic('P', 'A'):
      case Mnemonic('P', 'R'):
        if (mnemonic == Mnemonic('P', 'U')) {
          penDown_ = false;
          FlushRun();
        }
        if (mnemonic == Mnemonic('P', 'D')) penDown_ = true;
        if (mnemonic == Mnemonic('P', 'A')) relative_ = false;
        if (mnemonic == Mnemonic('P', 'R')) relative_ = true;
        // The pen state and mode set just above already apply to these pairs. PD100,0,100,200
        // draws two segments in absolute mode; an odd last number is ignored.
        for (std::size_t i = 0; i + 1 < n.size(); i += 2) MoveOrDraw({n[i], n[i + 1]}, relative_);
        break;
      case Mnemonic('C', 'I'):
        if (!n.empty()) Circle(n[0]);
        break;
      case Mnemonic('A', 'A'):
      case Mnemonic('A', 'R'):
        if (n.size() >= 3) {
          const Point centre =
              mnemonic == Mnemonic('A', 'A')
                  ? ToPlotter(n[0], n[1])
                  : Point{position_.x + n[0] * ScaleX(), position_.y + n[1] * ScaleY()};
          if (Uniform()) {
            // A mirrored axis turns the sweep the other way.
            ArcTo(centre, ScaleX() * ScaleY() < 0 ? -n[2] : n[2]);
          } else {
            EllipticalArc(ToUser(centre), n[2]);
          }
        }
        break;
      case Mnemonic('E', 'A'):
      case Mnemonic('R', 'A'):
        if (n.size() >= 2) Rectangle(ToPlotter(n[0], n[1]));
        break;
      case Mnemonic('E', 'R'):
      case Mnemonic('R', 'R'):
        if (n.size() >= 2)
          Rectangle({position_.x + n[0] * ScaleX(), position_.y + n[1] * ScaleY()});
        break;
      default:
        if (std::find(kQuiet.begin(), kQuiet.end(), mnemonic) == kQuiet.end()) {
          ++unknown_;
          --known_;
        }
        break;
    }
  }
  // A file may end with the pen still down; its last stroke would be lost without this.
  FlushRun();
  control_.progress().SetPosition(static_cast<std::int64_t>(size_));
}

// Turns what is thrown while reading into a result. Cancelling takes precedence: an error that
// arrives after the operator stopped the load is still reported as Cancelled.
FileResult LoadBytes(const char* data, std::size_t size, const std::string& name, LayerList& layers,
                     CutObjectList& objects, LoadControl& control, ImportNotes* notes) {
  ProgressScope scope(control.progress(), "Loading file " + name + " (Press ESC key to cancel)",
                      100, static_cast<std::int64_t>(size));
  DrawingBuilder builder(layers, objects, control);
  try {
    HpglReader reader(data, size, builder, control);
    reader.Run();
    // Set before the check below, so the caller gets the count even when the contents are refused.
    if (notes != nullptr) notes->unknownInstructions = reader.Unknown();
    if (!reader.SawInstruction()) return FileResult::InvalidContents;
  } catch (const std::bad_alloc&) {
    return control.Cancelled() ? FileResult::Cancelled : FileResult::OutOfMemory;
  } catch (const CancelError&) {
    return FileResult::Cancelled;
  } catch (...) {
    // FormatError from ReadNumbers ends up here.
    return control.Cancelled() ? FileResult::Cancelled : FileResult::InvalidContents;
  }
  if (control.Cancelled()) return FileResult::Cancelled;
  try {
    // Reached once all instructions are read, and it decides the final result. It stands outside
    // the first try, so it has its own guard against running out of memory.
    return builder.Finish({0, 0}, {0, 0});
  } catch (const std::bad_alloc&) {
    return FileResult::OutOfMemory;
  }
}

}  // namespace

FileResult LoadHpgl(const std::string& path, LayerList& layers, CutObjectList& objects,
                    LoadControl& control, ImportNotes* notes) {
  if (control.Cancelled()) return FileResult::Cancelled;
  // Holds the whole file and must live until LoadBytes returns, because the reader keeps a pointer
  // into it.
  std::vector<char> bytes;
  try {
    bytes = ReadRegularFile(path);
  } catch (const FileSystemError& e) {
    return e.NotFound() ? FileResult::FileNotFound : FileResult::FileError;
  } catch (const std::bad_alloc&) {
    return FileResult::OutOfMemory;
  }
  return LoadBytes(bytes.data(), bytes.size(), FileNameOf(path), layers, objects, control, notes);
}

// Reads the caller's bytes in place; they must stay unchanged until this returns.
FileResult LoadHpglFromMemory(const void* data, std::size_t size, const std::string& name,
                              LayerList& layers, CutObjectList& objects, LoadControl& control,
                              ImportNotes* notes) {
  if (control.Cancelled()) return FileResult::Cancelled;
  return LoadBytes(static_cast<const char*>(data), size, name, layers, objects, control, notes);
}

}  // namespace morvik
