// An open-addressing hash table in one array (linear probing, deletion by shifting back),
// for the engine's indexes of a million chain ends: no allocation per entry, so that filling
// and freeing it costs neither millions of small blocks nor the allocator's work of merging
// them later, and every growth step can tick the sort's pump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sort/sort_pump.h"

namespace morvik {

// Several entries may share a key. `Hash` maps a Key to a 64-bit value.
template <typename Key, typename Value, typename Hash>
class FlatTable {
 public:
  void Clear() {
    slots_ = std::vector<Slot>();
    used_ = std::vector<std::uint64_t>();
    count_ = 0;
    mask_ = 0;
  }
  // Room for `n` entries without growing.
  void Reserve(std::size_t n, SortPump* pump = nullptr) {
    std::size_t capacity = 16;
    while (capacity / 4 * 3 < n) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity, pump);
  }
  std::size_t Size() const { return count_; }

  void Insert(const Key& key, const Value& value, SortPump* pump = nullptr) {
    if ((count_ + 1) > slots_.size() / 4 * 3) Rehash(slots_.empty() ? 16 : 2 * slots_.size(), pump);
    Place(Slot{key, value});
    ++count_;
  }

  // Calls `visit(value)` for every entry of `key`.
  template <typename Visit>
  void ForEach(const Key& key, Visit&& visit) const {
    if (slots_.empty()) return;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (!Used(i)) return;
      const Slot& s = slots_[i];
      if (s.key == key) visit(s.value);
    }
  }

  // Asks for the slot where a probe for `key` starts, and its used flags, in the cache.
  void Prefetch(const Key& key) const {
    if (slots_.empty()) return;
    const std::size_t i = Home(key);
    __builtin_prefetch(&slots_[i]);
    __builtin_prefetch(&used_[i / 64]);
  }

  // The first entry of `key` (any, when several) or nullptr; for keys held once.
  Value* Find(const Key& key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (!Used(i)) return nullptr;
      Slot& s = slots_[i];
      if (s.key == key) return &s.value;
    }
  }

  // Removes one entry of `key` whose value equals `value`; false when there is none.
  bool Remove(const Key& key, const Value& value) {
    if (slots_.empty()) return false;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (!Used(i)) return false;
      const Slot& s = slots_[i];
      if (s.key == key && s.value == value) {
        Erase(i);
        --count_;
        return true;
      }
    }
  }

 private:
  // Which slots hold an entry is kept apart, a bit a slot: a flag beside the key and the
  // value would pad every slot of a 12-byte key and a 4-byte value to 20 bytes, and the bits
  // of a table of millions of slots still fit a cache.
  struct Slot {
    Key key{};
    Value value{};
  };

  bool Used(std::size_t i) const { return (used_[i / 64] >> (i % 64) & 1) != 0; }
  void SetUsed(std::size_t i, bool used) {
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    used_[i / 64] = used ? used_[i / 64] | bit : used_[i / 64] & ~bit;
  }

  std::size_t Home(const Key& key) const {
    std::uint64_t h = Hash{}(key);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & mask_;
  }

  void Place(const Slot& slot) {
    std::size_t i = Home(slot.key);
    while (Used(i)) i = (i + 1) & mask_;
    slots_[i] = slot;
    SetUsed(i, true);
  }

  void Rehash(std::size_t capacity, SortPump* pump) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    std::vector<std::uint64_t> oldUsed((capacity + 63) / 64, 0);
    oldUsed.swap(used_);
    mask_ = capacity - 1;
    for (std::size_t i = 0; i < old.size(); ++i) {
      TickPump(pump);
      if ((oldUsed[i / 64] >> (i % 64) & 1) != 0) Place(old[i]);
    }
  }

  // Empties slot i and moves later entries of the same probe run back into the hole, so
  // that every entry stays reachable from its home without tombstones.
  void Erase(std::size_t i) {
    for (;;) {
      SetUsed(i, false);
      std::size_t j = i;
      for (;;) {
        j = (j + 1) & mask_;
        if (!Used(j)) return;
        const std::size_t home = Home(slots_[j].key);
        // The entry at j may fill the hole unless its home lies cyclically in (i, j].
        const bool homeBetween = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!homeBetween) break;
      }
      slots_[i] = slots_[j];
      SetUsed(i, true);
      i = j;
    }
  }

  std::vector<Slot> slots_;
  std::vector<std::uint64_t> used_;  // by slot, a bit each
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
};

}  // namespace morvik
