// Building and writing one object's command text.
#include "output/command_text.h"

#include <cmath>
#include <memory>

#include "output/command_sink.h"
#include "output/output_context.h"

namespace morvik {

namespace {
// One buffer per thread holds the text of whichever builder is current. Builders keep raw pointers
// into it, so finish with one before creating the next: a second starts at the same first byte,
// and its growth frees the block the first still points to.
struct SharedBuffer {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
};

SharedBuffer& Shared() {
  thread_local SharedBuffer buffer;
  return buffer;
}

// Enough for the text of most objects; a spline's grows it once.
constexpr std::size_t kFirstCapacity = 4096;
}  // namespace

CommandText::CommandText(OutputContext& context) : context_(context), transform_(context) {
  SharedBuffer& shared = Shared();
  if (shared.capacity == 0) {
    shared.bytes = std::make_unique<char[]>(kFirstCapacity);
    shared.capacity = kFirstCapacity;
  }
  begin_ = shared.bytes.get();
  cursor_ = begin_;
  end_ = begin_ + shared.capacity;
}

void CommandText::Grow(std::size_t length) {
  SharedBuffer& shared = Shared();
  const auto used = static_cast<std::size_t>(cursor_ - begin_);
  // Doubles at least once, then until the unused part fits the request: with 4096 bytes, 4000 used
  // and 5000 wanted, 8192 leaves only 4192, so it becomes 16384.
  std::size_t capacity = shared.capacity * 2;
  while (capacity - used < length) capacity *= 2;
  auto bytes = std::make_unique<char[]>(capacity);
  // Must precede the move below, which frees the block `begin_` still points to.
  std::memcpy(bytes.get(), begin_, used);
  shared.bytes = std::move(bytes);
  shared.capacity = capacity;
  begin_ = shared.bytes.get();
  cursor_ = begin_ + used;
  end_ = begin_ + capacity;
}

bool CommandText::Reached(Point p) const {
  // joinDistance is in tenths of a millimetre. Written so that NaN counts as not reached.
  const double limit = context_.joinDistance * 0.1;
  const double dx = p.x - context_.lastPoint.x;
  const double dy = p.y - context_.lastPoint.y;
  // A point exactly at the limit counts as reached; a joinDistance of 5 allows 0.5 mm.
  return std::sqrt(dx * dx + dy * dy) <= limit;
}

bool CommandText::Joined() const { return context_.joined != 0; }

bool CommandText::NeedsMove(Point start) const { return !Joined() && !Reached(start); }

std::int32_t CommandText::Rotation() const { return context_.rotation; }

void CommandText::Coordinates(Point p) {
  Room(2 * kNumberRoom + 1);
  PutCoordinates(p);
}

void CommandText::PutCoordinates(Point p) {
  const Point q = transform_.Apply(p);
  cursor_ = WriteNumber(cursor_, q.x);
  *cursor_++ = ',';
  cursor_ = WriteNumber(cursor_, q.y);
}

void CommandText::Move(Point p) {
  // Two numbers, the letter and two commas; PutCoordinates makes no check of its own.
  Room(2 * kNumberRoom + 3);
  *cursor_++ = 'M';
  PutCoordinates(p);
  *cursor_++ = ',';
}

void CommandText::Draw(Point p) {
  Room(2 * kNumberRoom + 3);
  *cursor_++ = 'D';
  PutCoordinates(p);
  *cursor_++ = kEtx;
}

void CommandText::Radius(double mm) { Number(transform_.Scale(mm)); }

// The rotation is added in degrees before scaling, without wrapping: 300 turned by 90 gives 3900.
void CommandText::Angle(double degrees) { Number((degrees + context_.rotation) * 10.0); }

void CommandText::RelativeAngle(double degrees) { Number(degrees * 10.0); }

int CommandText::Write(CommandSink& sink, Point blade) {
  // Set before the write, so it changes even if the write fails.
  context_.lastPoint = blade;
  return sink.Write(begin_, static_cast<std::size_t>(cursor_ - begin_));
}

}  // namespace morvik
