// A static 2-D tree of the ranking's entry points with deletion, answering "the nearest
// entry" under the ordering's distance with the exact tie rules of the straightforward scan.
#pragma once

#include <cstdint>
#include <vector>

#include "sort/sort_engine.h"
#include "sort/sort_pump.h"

namespace morvik {

class EntryTree {
 public:
  struct Entry {
    StepPoint p;
    std::int32_t chain = 0;     // position in the chain list
    std::int32_t position = 0;  // order among the chain's entries in the scan
    std::int32_t stroke = 0;    // the stroke the entry starts (open chains: first or last)
    bool closedLine = false;    // a closed chain's entry that starts a line stroke
    bool line = false;          // the entry starts a line stroke (open or closed chain)
  };
  struct Found {
    bool found = false;
    std::int64_t distance = 0;
    Entry entry;
  };

  // Takes the entries; every one is alive. `pump` (not owned, may be null) is ticked while
  // building and by every query.
  void Build(std::vector<Entry> entries, SortPump* pump = nullptr);
  // Kills every entry of `chain` (they must be in the tree).
  void RemoveChain(std::int32_t chain);
  // What the scan in chain and entry order would keep: the first entry at the smallest
  // distance, unless it does not start a line and a closed chain's line entry lies exactly
  // as near, in which case the first such.
  Found Nearest(SortPriority priority, int rotationCode, StepPoint reference) const;
  bool Empty() const { return entries_.empty(); }

 private:
  struct Node {
    std::int32_t minX, minY, maxX, maxY;
    std::int32_t begin, end;  // entry range
    std::int32_t left = -1, right = -1;
    std::int32_t alive = 0;
    // The smallest chain among the live entries, and among the live closed chains' line
    // entries (kNoChain where none): what lets a query pass over a subtree that is only as
    // near as the best so far, since the tie rules prefer the earlier chain.
    std::int32_t firstChain = kNoChain;
    std::int32_t firstLineChain = kNoChain;
  };
  static constexpr std::int32_t kNoChain = 0x7FFFFFFF;
  std::int32_t BuildNode(std::int32_t begin, std::int32_t end, int depth);
  // Sets a node's first chains from its live entries or its children.
  void UpdateFirstChains(std::int32_t node);

  SortPump* pump_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<bool> dead_;
  std::vector<Node> nodes_;
  std::vector<std::int32_t> leafOf_;  // per entry, its leaf node
  std::vector<std::int32_t> parentOf_;
  // The entries of each chain, for removal: chain -> range in byChain_.
  std::vector<std::int32_t> byChain_;
  std::vector<std::pair<std::int32_t, std::int32_t>> chainRange_;
  std::vector<std::int32_t> chainIds_;
};

}  // namespace morvik
