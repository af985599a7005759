// The rule that pinned columns form one run at the leading edge. Columns
// are never moved by it: a pinned column found after an unpinned one loses
// its pin instead. The canvas, the arrangement draft and the layout
// documents all keep their columns by it.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace orvane::PinnedColumns {

struct Misplaced {
  size_t unpinned;  // the first unpinned column
  size_t pinned;    // the first pinned column after it
  friend bool operator==(const Misplaced&, const Misplaced&) = default;
};

inline std::optional<Misplaced> misplaced(std::span<const bool> flags) {
  size_t at = 0;
  while (at < flags.size() && flags[at]) ++at;
  const size_t unpinned = at;
  for (; at < flags.size(); ++at) {
    if (flags[at]) return Misplaced{unpinned, at};
  }
  return std::nullopt;
}

template <typename Item>
void keepLeading(std::vector<Item>& items, bool Item::*pinned) {
  size_t at = 0;
  while (at < items.size() && items[at].*pinned) ++at;
  for (; at < items.size(); ++at) items[at].*pinned = false;
}

}  // namespace orvane::PinnedColumns
