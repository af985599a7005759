// The split tree of one canvas column: leaves stacked top to bottom, each
// split dividing the height it is given between its two children by a
// ratio. The tree holds no sizes; every frame, divider, share and resize
// is computed from it and a rectangle. It is a value: a change builds a new
// tree (children are shared, immutable nodes, so copies are cheap).
// Leaf order is depth first, `first` before `second`: top to bottom.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "OrvaneApp/base/Uuid.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

// Panes, columns and workspaces are named by the application's identifier.
using CanvasUUID = Uuid;
using CanvasUUIDHash = UuidHash;

// A path from the root to a split: false goes to `first`, true to
// `second`. The empty path names the root split.
using SplitPath = std::vector<bool>;

template <typename Leaf>
struct PaneSplit;

template <typename Leaf>
class PaneStack {
 public:
  using Split = PaneSplit<Leaf>;

  struct ParentSplit {
    double ratio;
    bool first;  // the leaf is the upper child
    PaneStack sibling;
  };

  PaneStack(Leaf leaf) : node_(std::move(leaf)) {}  // NOLINT: a leaf is a tree
  static PaneStack split(double ratio, PaneStack first, PaneStack second) {
    return PaneStack(std::make_shared<const Split>(Split{ratio, std::move(first), std::move(second)}));
  }

  bool isLeaf() const { return std::holds_alternative<Leaf>(node_); }
  const Split* asSplit() const {
    const auto* node = std::get_if<std::shared_ptr<const Split>>(&node_);
    return node ? node->get() : nullptr;
  }
  std::optional<Leaf> single() const {
    if (const Leaf* leaf = std::get_if<Leaf>(&node_)) return *leaf;
    return std::nullopt;
  }

  static constexpr double kMinimumRatio = 0.01;
  static constexpr double kMaximumRatio = 0.99;

  std::vector<Leaf> leaves() const {
    std::vector<Leaf> out;
    forEachLeaf([&](const Leaf& leaf) { out.push_back(leaf); });
    return out;
  }

  template <typename F>
  void forEachLeaf(F&& body) const {
    if (const Split* s = asSplit()) {
      s->first.forEachLeaf(body);
      s->second.forEachLeaf(body);
    } else {
      body(std::get<Leaf>(node_));
    }
  }

  bool contains(const Leaf& leaf) const {
    return findLeaf([&](const Leaf& l) { return l == leaf; }) != nullptr;
  }

  // The first leaf, in leaf order, that satisfies `match`.
  template <typename Match>
  const Leaf* findLeaf(Match&& match) const {
    if (const Split* s = asSplit()) {
      if (const Leaf* found = s->first.findLeaf(match)) return found;
      return s->second.findLeaf(match);
    }
    const Leaf& leaf = std::get<Leaf>(node_);
    return match(leaf) ? &leaf : nullptr;
  }

  int depth() const {
    const Split* s = asSplit();
    return s ? 1 + std::max(s->first.depth(), s->second.depth()) : 0;
  }

  std::optional<int> depth(const Leaf& leaf) const {
    const Split* s = asSplit();
    if (!s) return std::get<Leaf>(node_) == leaf ? std::optional<int>(0) : std::nullopt;
    if (auto d = s->first.depth(leaf)) return *d + 1;
    if (auto d = s->second.depth(leaf)) return *d + 1;
    return std::nullopt;
  }

  // `transform` returns an optional new leaf; one failure fails the map.
  template <typename F>
  auto map(F&& transform) const
      -> std::optional<PaneStack<typename std::invoke_result_t<F, const Leaf&>::value_type>> {
    using Out = PaneStack<typename std::invoke_result_t<F, const Leaf&>::value_type>;
    if (const Split* s = asSplit()) {
      auto first = s->first.map(transform);
      if (!first) return std::nullopt;
      auto second = s->second.map(transform);
      if (!second) return std::nullopt;
      return Out::split(s->ratio, std::move(*first), std::move(*second));
    }
    auto leaf = transform(std::get<Leaf>(node_));
    if (!leaf) return std::nullopt;
    return Out(std::move(*leaf));
  }

  std::vector<std::pair<Leaf, double>> shares(double total) const {
    std::vector<std::pair<Leaf, double>> out;
    appendShares(total, out);
    return out;
  }

  PaneStack savable() const {
    const Split* s = asSplit();
    if (!s) return *this;
    const double ratio =
        std::isfinite(s->ratio) ? std::min(std::max(s->ratio, kMinimumRatio), kMaximumRatio) : 0.5;
    return split(ratio, s->first.savable(), s->second.savable());
  }

  PaneStack replacing(const Leaf& leaf, const PaneStack& subtree) const {
    if (const Split* s = asSplit())
      return split(s->ratio, s->first.replacing(leaf, subtree), s->second.replacing(leaf, subtree));
    return std::get<Leaf>(node_) == leaf ? subtree : *this;
  }

  // None when nothing is left. A split that loses one child is replaced
  // by the other, which inherits its whole space.
  std::optional<PaneStack> removing(const Leaf& leaf) const {
    const Split* s = asSplit();
    if (!s) return std::get<Leaf>(node_) == leaf ? std::nullopt : std::optional<PaneStack>(*this);
    auto first = s->first.removing(leaf);
    auto second = s->second.removing(leaf);
    if (first && second) return split(s->ratio, std::move(*first), std::move(*second));
    if (first) return first;
    return second;
  }

  std::optional<ParentSplit> parentSplit(const Leaf& leaf) const {
    const Split* s = asSplit();
    if (!s) return std::nullopt;
    if (auto l = s->first.single(); l && *l == leaf) return ParentSplit{s->ratio, true, s->second};
    if (auto l = s->second.single(); l && *l == leaf) return ParentSplit{s->ratio, false, s->first};
    if (auto found = s->first.parentSplit(leaf)) return found;
    return s->second.parentSplit(leaf);
  }

  // Replaces the highest (then leftmost) subtree whose leaf keys are
  // exactly `keys`, in order.
  template <typename Key, typename KeyOf, typename Replace>
  std::optional<PaneStack> replacingSubtree(std::span<const Key> keys, KeyOf&& keyOf,
                                            Replace&& replace) const {
    if (leafKeysEqual(keys, keyOf)) return replace(*this);
    const Split* s = asSplit();
    if (!s) return std::nullopt;
    if (auto first = s->first.replacingSubtree(keys, keyOf, replace))
      return split(s->ratio, std::move(*first), s->second);
    if (auto second = s->second.replacingSubtree(keys, keyOf, replace))
      return split(s->ratio, s->first, std::move(*second));
    return std::nullopt;
  }

  // The same shape and ratios with the leaves taken from the front of
  // `leaves`, which must hold at least as many as the tree.
  PaneStack reordered(std::span<const Leaf>& leaves) const {
    if (const Split* s = asSplit()) {
      PaneStack first = s->first.reordered(leaves);
      PaneStack second = s->second.reordered(leaves);
      return split(s->ratio, std::move(first), std::move(second));
    }
    PaneStack out(leaves.front());
    leaves = leaves.subspan(1);
    return out;
  }

  const Split* split(const SplitPath& path) const {
    const PaneStack* node = this;
    for (bool second : path) {
      const Split* s = node->asSplit();
      if (!s) return nullptr;
      node = second ? &s->second : &s->first;
    }
    return node->asSplit();
  }

  PaneStack equalizingDivider(const SplitPath& path, size_t at = 0) const {
    const Split* s = asSplit();
    if (!s) return *this;
    if (at == path.size()) return split(0.5, s->first, s->second);
    if (path[at]) return split(s->ratio, s->first, s->second.equalizingDivider(path, at + 1));
    return split(s->ratio, s->first.equalizingDivider(path, at + 1), s->second);
  }

  // The heights of the two children of one split.
  static std::pair<double, double> sides(double total, double ratio, double gap) {
    const double available = std::max(total - gap, 0.0);
    const double first = ratio * available;
    return {first, available - first};
  }

  std::vector<std::pair<Leaf, platform::Rect>> frames(platform::Rect rect, double gap) const {
    std::vector<std::pair<Leaf, platform::Rect>> out;
    appendFrames(rect, gap, out);
    return out;
  }

  // Every split's divider (the gap between its children), pre-order.
  std::vector<std::pair<SplitPath, platform::Rect>> dividers(platform::Rect rect, double gap) const {
    std::vector<std::pair<SplitPath, platform::Rect>> out;
    SplitPath path;
    appendDividers(rect, gap, path, out);
    return out;
  }

  int leafCount() const {
    const Split* s = asSplit();
    return s ? s->first.leafCount() + s->second.leafCount() : 1;
  }

  PaneStack equalized(double height, double gap) const {
    const Split* s = asSplit();
    if (!s) return *this;
    const int p = s->first.leafCount();
    const int t = p + s->second.leafCount();
    const double each = std::max(height - gap * (t - 1), 0.0) / t;
    const double available = std::max(height - gap, 0.0);
    const double ratio = each > 0 && available > 0 ? (gap * (p - 1) + each * p) / available : double(p) / t;
    const double firstHeight = available * ratio;
    return split(ratio, s->first.equalized(firstHeight, gap),
                 s->second.equalized(available - firstHeight, gap));
  }

  // The divider of the pane's nearest split moves by about `delta` points,
  // down when positive, whichever side the pane is on: the keys that move a
  // divider up move it up from the pane below as from the pane above.
  // Splits higher up keep their ratios.
  std::optional<PaneStack> resized(const Leaf& leaf, double delta, double height, double gap) const {
    const Split* s = asSplit();
    if (!s) return std::nullopt;
    const auto [firstHeight, secondHeight] = sides(height, s->ratio, gap);
    const bool inFirst = s->first.contains(leaf);
    if (inFirst) {
      if (auto first = s->first.resized(leaf, delta, firstHeight, gap))
        return split(s->ratio, std::move(*first), s->second);
    } else if (s->second.contains(leaf)) {
      if (auto second = s->second.resized(leaf, delta, secondHeight, gap))
        return split(s->ratio, s->first, std::move(*second));
    } else {
      return std::nullopt;
    }
    const double change = delta / std::max(height, 1.0);
    return split(std::clamp(s->ratio + change, 0.05, 0.95), s->first, s->second);
  }

  // Each side keeps at least 80 points while the split has room for two
  // such panes; a split with less room is held at the middle.
  PaneStack movingDivider(const SplitPath& path, double delta, double height, double gap,
                          size_t at = 0) const {
    const Split* s = asSplit();
    if (!s) return *this;
    const double available = height - gap;
    if (at == path.size()) {
      const double minimum = available >= 1 ? std::min(80 / available, 0.5) : 0.5;
      const double ratio =
          std::max(std::min(s->ratio + delta / std::max(available, 1.0), 1 - minimum), minimum);
      return split(ratio, s->first, s->second);
    }
    const double firstHeight = std::max(available, 0.0) * s->ratio;
    if (path[at]) {
      return split(s->ratio, s->first,
                   s->second.movingDivider(path, delta, std::max(available, 0.0) - firstHeight, gap, at + 1));
    }
    return split(s->ratio, s->first.movingDivider(path, delta, firstHeight, gap, at + 1), s->second);
  }

  friend bool operator==(const PaneStack& a, const PaneStack& b) {
    const Split* sa = a.asSplit();
    const Split* sb = b.asSplit();
    if (!sa || !sb) return !sa && !sb && std::get<Leaf>(a.node_) == std::get<Leaf>(b.node_);
    return sa == sb || (sa->ratio == sb->ratio && sa->first == sb->first && sa->second == sb->second);
  }

 private:
  explicit PaneStack(std::shared_ptr<const Split> split) : node_(std::move(split)) {}

  void appendShares(double total, std::vector<std::pair<Leaf, double>>& out) const {
    if (const Split* s = asSplit()) {
      s->first.appendShares(total * s->ratio, out);
      s->second.appendShares(total * (1 - s->ratio), out);
    } else {
      out.emplace_back(std::get<Leaf>(node_), total);
    }
  }

  void appendFrames(platform::Rect rect, double gap,
                    std::vector<std::pair<Leaf, platform::Rect>>& out) const {
    const Split* s = asSplit();
    if (!s) {
      out.emplace_back(std::get<Leaf>(node_), rect);
      return;
    }
    const double available = std::max(rect.size.height - gap, 0.0);
    const double upper = s->ratio * available;
    s->first.appendFrames(platform::makeRect(rect.minX(), rect.minY(), rect.size.width, upper), gap, out);
    s->second.appendFrames(
        platform::makeRect(rect.minX(), rect.minY() + upper + gap, rect.size.width, available - upper), gap,
        out);
  }

  void appendDividers(platform::Rect rect, double gap, SplitPath& path,
                      std::vector<std::pair<SplitPath, platform::Rect>>& out) const {
    const Split* s = asSplit();
    if (!s) return;
    const double available = std::max(rect.size.height - gap, 0.0);
    const double upper = s->ratio * available;
    out.emplace_back(path, platform::makeRect(rect.minX(), rect.minY() + upper, rect.size.width, gap));
    path.push_back(false);
    s->first.appendDividers(platform::makeRect(rect.minX(), rect.minY(), rect.size.width, upper), gap, path,
                            out);
    path.back() = true;
    s->second.appendDividers(
        platform::makeRect(rect.minX(), rect.minY() + upper + gap, rect.size.width, available - upper), gap,
        path, out);
    path.pop_back();
  }

  template <typename Key, typename KeyOf>
  bool leafKeysEqual(std::span<const Key> keys, KeyOf& keyOf) const {
    size_t at = 0;
    bool equal = true;
    forEachLeaf([&](const Leaf& leaf) {
      if (!equal) return;
      equal = at < keys.size() && keyOf(leaf) == keys[at];
      ++at;
    });
    return equal && at == keys.size();
  }

  std::variant<Leaf, std::shared_ptr<const Split>> node_;
};

template <typename Leaf>
struct PaneSplit {
  double ratio;
  PaneStack<Leaf> first;   // above
  PaneStack<Leaf> second;  // below
};

}  // namespace orvane
