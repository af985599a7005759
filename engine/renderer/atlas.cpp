/*
 * Finds room for bitmaps in a square atlas by tracking a skyline: nodes ordered by x, each saying
 * how far down its columns are taken. A reservation tries every node as a left edge, takes the
 * place whose bottom is lowest, then raises the skyline there and repairs the nodes behind it.
 * Reserving moves no pixels; writing copies them into a region reserved before. Growing swaps in a
 * larger buffer and appends one node for the new columns. Fallible steps come before the first
 * change, so an error leaves pixels and skyline as they were.
 */
#include "engine/renderer/atlas.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace plinket::renderer {

using font::Atlas;
using font::AtlasNode;

namespace {

// Where a rectangle starting at node i would sit, none when it does not fit
// inside the one-pixel border.
std::optional<uint32_t> fit(const Atlas& atlas, size_t i, uint32_t width, uint32_t height) {
  // The rectangle may span several nodes and must rest on the deepest of them, so y only rises
  // during the walk. With nodes {1,4,4}, {5,6,4}, {9,3,6}, a width of 8 from node 0 uses the first
  // two and gives y = 6.
  const auto nodes = atlas.nodes();
  const uint32_t limit = atlas.size - 1;
  if (uint64_t{nodes[i].x} + width > limit) return std::nullopt;
  uint32_t y = nodes[i].y;
  uint64_t left = width;
  for (size_t j = i; left > 0; ++j) {
    if (j == nodes.size()) return std::nullopt;
    y = std::max(y, nodes[j].y);
    if (uint64_t{y} + height > limit) return std::nullopt;
    left -= std::min<uint64_t>(left, nodes[j].width);
  }
  return y;
}

// Makes room for one more node, which both insert_node and the append in atlas_grow take for
// granted. The storage may move, so a span of nodes taken earlier must not be used after this
// call.
Result<void> ensure_node_room(Atlas& atlas, const Allocator& allocator) {
  if (atlas.node_count < atlas.nodes_storage.size()) return {};
  const size_t capacity = std::max<size_t>(16, atlas.nodes_storage.size() * 2);
  auto grown = allocator.alloc_array<AtlasNode>(capacity);
  if (grown.empty()) return fail(Error::OutOfMemory);
  std::copy_n(atlas.nodes_storage.begin(), atlas.node_count, grown.begin());
  allocator.free_array(atlas.nodes_storage);
  atlas.nodes_storage = grown;
  return {};
}

void remove_node(Atlas& atlas, size_t i) {
  std::copy(atlas.nodes_storage.begin() + i + 1, atlas.nodes_storage.begin() + atlas.node_count,
            atlas.nodes_storage.begin() + i);
  atlas.node_count -= 1;
}

// Needs a spare slot past node_count. The copy runs backward because source and destination
// overlap by all but one place.
void insert_node(Atlas& atlas, size_t i, AtlasNode node) {
  std::copy_backward(atlas.nodes_storage.begin() + i, atlas.nodes_storage.begin() + atlas.node_count,
                     atlas.nodes_storage.begin() + atlas.node_count + 1);
  atlas.nodes_storage[i] = node;
  atlas.node_count += 1;
}

// The new node at i covers the start of the nodes after it.
void settle_after(Atlas& atlas, size_t i) {
  auto& nodes = atlas.nodes_storage;
  // Columns under the new node are cut from its followers: {1,4,4} inserted before {1,1,14} has
  // its edge at 5, so the follower becomes {5,1,10}. A follower covered whole is removed and the
  // next one examined.
  while (i + 1 < atlas.node_count) {
    const uint32_t edge = nodes[i].x + nodes[i].width;
    AtlasNode& next = nodes[i + 1];
    if (next.x >= edge) break;
    const uint32_t shrink = edge - next.x;
    if (next.width <= shrink) {
      remove_node(atlas, i + 1);
      continue;
    }
    next.x += shrink;
    next.width -= shrink;
    break;
  }
  // Neighbours of equal height become one node; k stays put after a merge because the next node
  // may match too.
  for (size_t k = 0; k + 1 < atlas.node_count;) {
    if (nodes[k].y == nodes[k + 1].y) {
      nodes[k].width += nodes[k + 1].width;
      remove_node(atlas, k + 1);
    } else {
      ++k;
    }
  }
}

}  // namespace

uint32_t atlas_depth(const Atlas& atlas) {
  switch (atlas.format) {
    case font::AtlasFormat::grayscale: return 1;
    case font::AtlasFormat::color: return 4;
  }
  return 3;  // RGB, which the grid never makes
}

Result<AtlasRegion> atlas_reserve(Atlas& atlas, const Allocator& allocator, uint32_t width, uint32_t height) {
  if (width == 0 && height == 0) return AtlasRegion{};
  std::optional<size_t> best;
  uint64_t best_bottom = 0;
  uint32_t best_width = 0;
  const auto nodes = atlas.nodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::optional<uint32_t> y = fit(atlas, i, width, height);
    if (!y) continue;
    const uint64_t bottom = uint64_t{*y} + height;
    // Equal bottoms go to the narrower starting node, which leaves wide stretches open; a full tie
    // keeps the leftmost.
    const bool better = !best || bottom < best_bottom ||
                        (bottom == best_bottom && nodes[i].width != 0 && nodes[i].width < best_width);
    if (!better) continue;
    best = i;
    best_bottom = bottom;
    best_width = nodes[i].width;
  }
  if (!best) return fail(Error::AtlasFull);
  if (auto room = ensure_node_room(atlas, allocator); !room) return fail(room.error());
  const AtlasRegion region{atlas.nodes_storage[*best].x, uint32_t(best_bottom - height), width, height};
  insert_node(atlas, *best, AtlasNode{region.x, uint32_t(best_bottom), width});
  settle_after(atlas, *best);
  return region;
}

Result<void> atlas_grow(Atlas& atlas, const Allocator& allocator, uint32_t size) {
  if (size == atlas.size) return {};
  const size_t depth = atlas_depth(atlas);
  auto data = allocator.alloc_zeroed_array<uint8_t>(size_t(size) * size * depth);
  if (data.empty()) return fail(Error::OutOfMemory);
  if (auto room = ensure_node_room(atlas, allocator); !room) {
    allocator.free_array(data);
    return room;
  }
  const size_t old_row = size_t(atlas.size) * depth;
  // The border rows are not copied, as the new buffer is already zero there.
  for (uint32_t y = 1; y + 1 < atlas.size; ++y) {
    std::memcpy(data.data() + size_t(y) * size * depth, atlas.data.data() + y * old_row, old_row);
  }
  const uint32_t old_size = atlas.size;
  allocator.free_array(atlas.data);
  atlas.data = data;
  atlas.size = size;
  // The new node starts on the old right border column. From 8 to 16 it is {7, 1, 8}, covering
  // columns 7 to 14 and leaving 15 as the border. Rows below the old area need no node, since fit
  // measures height against the new size.
  atlas.nodes_storage[atlas.node_count++] = AtlasNode{old_size - 1, 1, size - old_size};
  atlas.modified.fetch_add(1, std::memory_order_relaxed);
  atlas.resized.fetch_add(1, std::memory_order_relaxed);
  return {};
}

void atlas_write(Atlas& atlas, const AtlasRegion& region, const uint8_t* pixels, size_t stride) {
  const size_t depth = atlas_depth(atlas);
  for (uint32_t row = 0; row < region.height; ++row) {
    std::memcpy(atlas.data.data() + ((size_t(region.y) + row) * atlas.size + region.x) * depth, pixels + row * stride,
                size_t(region.width) * depth);
  }
  atlas.modified.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace plinket::renderer
