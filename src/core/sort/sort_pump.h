// Keeps the window alive while a long sort runs: the sort's loops tick, and every few ticks
// the clock is read; once enough time has passed, pending events are processed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace morvik {

// The stretches of a sort, as a pump hook may want to tell them apart.
enum class SortPhase : std::uint8_t {
  Prepare,  // the check marks copied into the objects
  Feed,     // objects turned into strokes and chained where their ends meet exactly
  Join,     // joining chains whose ends lie within the spacing or the chain distance
  Extents,  // chain boxes
  Nesting,  // which chain lies inside which
  Rank,     // ordering the chains
  Emit,     // the chains turned into groups
};
inline constexpr int kSortPhaseCount = 7;

class SortPump;
// Ticks `pump` when there is one.
inline void TickPump(SortPump* pump);

class SortPump {
 public:
  using Clock = std::chrono::steady_clock;
  using Hook = std::function<void()>;

  // Pumps nothing.
  SortPump() = default;
  // Calls `hook` from a tick once `interval` has passed since the last call (or since the
  // pump was made), looking at the clock only on every `every`-th tick so that a tick costs
  // next to nothing. An interval of zero calls the hook on every `every`-th tick.
  explicit SortPump(Hook hook, std::chrono::microseconds interval = std::chrono::milliseconds(5),
                    std::uint32_t every = 64)
      : hook_(std::move(hook)),
        interval_(interval),
        every_(every == 0 ? 1 : every),
        countdown_(every_),
        last_(Clock::now()) {}

  void Tick() {
    if (--countdown_ != 0) return;
    Poll();
  }

  // Looks at the clock now, whatever the count: after a single step that may take long.
  void Poll() {
    countdown_ = every_;
    if (!hook_) return;
    const Clock::time_point now = interval_.count() == 0 ? Clock::time_point{} : Clock::now();
    if (interval_.count() != 0 && now - last_ < interval_) return;
    last_ = now;
    hook_();
  }

  // The stretch the sort is in; set by the sort, read by hooks.
  void SetPhase(SortPhase phase) { phase_ = phase; }
  SortPhase Phase() const { return phase_; }

 private:
  Hook hook_;
  std::chrono::microseconds interval_{0};
  std::uint32_t every_ = 1;
  std::uint32_t countdown_ = 1;
  Clock::time_point last_{};
  SortPhase phase_ = SortPhase::Prepare;
};

inline void TickPump(SortPump* pump) {
  if (pump != nullptr) pump->Tick();
}

inline void PollPump(SortPump* pump) {
  if (pump != nullptr) pump->Poll();
}

inline void SetPumpPhase(SortPump* pump, SortPhase phase) {
  if (pump != nullptr) pump->SetPhase(phase);
}

}  // namespace morvik
