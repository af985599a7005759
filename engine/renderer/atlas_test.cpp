/*
 * Runs the packer on tiny atlases whose skylines can be worked out by hand, checking the returned
 * regions, the node list, the pixels and the counters. Each test builds a SmallAtlas, which owns a
 * counting allocator and the atlas made from it, and whose destructor checks that all memory came
 * back. The out-of-memory test sets the allocator to fail at a chosen allocation and compares the
 * state with a copy taken before.
 */
#include "engine/renderer/atlas.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::renderer {
namespace {

using font::Atlas;
using font::AtlasNode;

using Node = std::array<uint32_t, 3>;  // x, y, width

// A small atlas as the grid makes them: zeroed, one node inside the border.
struct SmallAtlas {
  FailingAllocator memory;
  Atlas atlas;
  explicit SmallAtlas(uint32_t size, font::AtlasFormat format = font::AtlasFormat::grayscale) {
    atlas.format = format;
    atlas.size = size;
    atlas.data = memory.allocator().alloc_array<uint8_t>(size_t(size) * size * atlas_depth(atlas));
    std::fill(atlas.data.begin(), atlas.data.end(), uint8_t{0});
    // Room for two nodes only, so a skyline that needs a third has to reallocate, which the
    // out-of-memory test relies on.
    atlas.nodes_storage = memory.allocator().alloc_array<AtlasNode>(2);
    atlas.nodes_storage[0] = {1, 1, size - 2};
    atlas.node_count = 1;
  }
  ~SmallAtlas() {
    memory.allocator().free_array(atlas.data);
    memory.allocator().free_array(atlas.nodes_storage);
    EXPECT_EQ(memory.live_bytes, 0u);
  }
  std::vector<Node> nodes() const {
    std::vector<Node> out;
    for (const AtlasNode& n : atlas.nodes()) out.push_back({n.x, n.y, n.width});
    return out;
  }
};

TEST(Atlas, ReservesBottomLeftFirstAndKeepsTheSkylineMerged) {
  SmallAtlas a(16);
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 0, 0).value(), (AtlasRegion{0, 0, 0, 0}));
  EXPECT_EQ(a.nodes(), (std::vector<Node>{{1, 1, 14}}));
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 4, 3).value(), (AtlasRegion{1, 1, 4, 3}));
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 4, 5).value(), (AtlasRegion{5, 1, 4, 5}));
  EXPECT_EQ(a.nodes(), (std::vector<Node>{{1, 4, 4}, {5, 6, 4}, {9, 1, 6}}));
  // The lowest bottom wins: beside the short one, not on top of the tall one.
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 6, 2).value(), (AtlasRegion{9, 1, 6, 2}));
  // Wider than any one node: it rests on the highest node it spans.
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 8, 2).value(), (AtlasRegion{1, 6, 8, 2}));
  // The 8-wide node swallowed both 4-wide ones, and its neighbour kept its own height of 3.
  EXPECT_EQ(a.nodes(), (std::vector<Node>{{1, 8, 8}, {9, 3, 6}}));
  // The rectangle must end inside the border: 15 is the limit, not 16.
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 15, 1).error(), Error::AtlasFull);
  // An exact fit: 9 + 6 and 3 + 12 both reach the limit of 15. Those columns are then full, so the
  // next pixel goes on top of the left node at y = 8.
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 6, 12).value(), (AtlasRegion{9, 3, 6, 12}));
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 1, 1).value(), (AtlasRegion{1, 8, 1, 1}));
}

TEST(Atlas, GrowKeepsPixelsAndOpensTheRightPart) {
  SmallAtlas a(8);
  const AtlasRegion region = atlas_reserve(a.atlas, a.memory.allocator(), 6, 6).value();
  // The last byte differs so that a wrong stride or row offset shows up: it belongs at column 6,
  // row 6.
  const uint8_t ink[36] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                           7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 9};
  const uint64_t modified = a.atlas.modified.load();
  atlas_write(a.atlas, region, ink, 6);
  EXPECT_EQ(a.atlas.modified.load(), modified + 1);
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 2, 2).error(), Error::AtlasFull);

  ASSERT_TRUE(atlas_grow(a.atlas, a.memory.allocator(), 16));
  EXPECT_EQ(a.atlas.size, 16u);
  EXPECT_EQ(a.atlas.resized.load(), 1u);
  // The same pixel is now found with a row length of 16 instead of 8.
  EXPECT_EQ(a.atlas.data[6 * 16 + 6], 9);
  EXPECT_EQ(a.atlas.data[1 * 16 + 1], 7);
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 2, 2).value(), (AtlasRegion{7, 1, 2, 2}));
  // Growing to the present size does nothing, so the counter stays at 1.
  ASSERT_TRUE(atlas_grow(a.atlas, a.memory.allocator(), 16));
  EXPECT_EQ(a.atlas.resized.load(), 1u);
}

TEST(Atlas, OutOfMemoryLeavesTheAtlasAsItWas) {
  SmallAtlas a(16);
  // Leaves {1,3,2} and {3,1,12}, which fill both node slots.
  ASSERT_TRUE(atlas_reserve(a.atlas, a.memory.allocator(), 2, 2));
  const auto before = a.nodes();
  a.memory.fail_index = a.memory.allocations;  // the node list must grow for the next node
  EXPECT_EQ(atlas_reserve(a.atlas, a.memory.allocator(), 3, 4).error(), Error::OutOfMemory);
  EXPECT_EQ(a.nodes(), before);
  EXPECT_EQ(atlas_grow(a.atlas, a.memory.allocator(), 32).error(), Error::OutOfMemory);
  EXPECT_EQ(a.atlas.size, 16u);
  a.memory.fail_index = SIZE_MAX;
}

}  // namespace
}  // namespace plinket::renderer
