/*
 * Checks the two promises of a clone: it stays readable once everything it was copied from is
 * gone, and a failed one gives back all it took. The allocator under test counts live bytes and
 * can be told which allocation to fail.
 */
#include "engine/font/codepoint_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::font {
namespace {

TEST(CodepointMapTest, ACloneOutlivesItsSource) {
  // These are held by pointer so that they can be destroyed before the clone is read.
  auto family = std::make_unique<std::string>("DejaVu Sans Mono");
  auto style = std::make_unique<std::string>("Bold");
  auto variations = std::make_unique<std::vector<config::FontVariation>>(
      std::vector<config::FontVariation>{{.value = 700, .id = 0x77676874}});
  CodepointMap source;
  ASSERT_TRUE(config::list_append(source, c_allocator(),
                                  {.range = {0x2500, 0x257F},
                                   .descriptor = {.family = *family, .style = *style, .variations = *variations}})
                  .has_value());
  // An entry without texts or variations takes the paths that allocate nothing.
  ASSERT_TRUE(config::list_append(source, c_allocator(), {.range = {0x41, 0x41}}).has_value());

  FailingAllocator counting;
  Result<CodepointMap> clone = codepoint_map_clone(source, counting.allocator());
  ASSERT_TRUE(clone.has_value());
  family.reset();
  style.reset();
  variations.reset();
  // The source only borrows its texts, so just its array is freed; codepoint_map_deinit would free
  // texts it does not own.
  c_allocator().free(source.items, sizeof(config::FontCodepointEntry) * source.capacity,
                     alignof(config::FontCodepointEntry));

  ASSERT_EQ(clone->count, 2u);
  const config::DiscoveryQuery& query = clone->items[0].descriptor;
  EXPECT_EQ(query.family, "DejaVu Sans Mono");
  // The byte past the view is within the copy, which was allocated one longer.
  EXPECT_EQ(query.family.data()[query.family.size()], '\0');
  EXPECT_EQ(query.style, "Bold");
  ASSERT_EQ(query.variations.size(), 1u);
  EXPECT_EQ(query.variations[0].value, 700);
  EXPECT_EQ(clone->items[0].range, (config::CodepointRange{0x2500, 0x257F}));
  EXPECT_EQ(clone->items[1].descriptor.family.data(), nullptr);
  codepoint_map_deinit(*clone, counting.allocator());
  EXPECT_EQ(counting.live_bytes, 0u);
}

TEST(CodepointMapTest, AFailedCloneLeavesNothingAllocated) {
  const std::vector<config::FontVariation> variations{{.value = 1, .id = 1}};
  CodepointMap source;
  ASSERT_TRUE(config::list_append(source, c_allocator(),
                                  {.descriptor = {.family = "A", .style = "B", .variations = variations}})
                  .has_value());
  // One full entry takes four allocations, in the order list, family, style, variations, so
  // indices 0 to 3 fail each in turn. At 3 the family, the style and the list all have to be
  // undone.
  for (size_t fail_index = 0; fail_index < 4; ++fail_index) {
    FailingAllocator failing{.fail_index = fail_index};
    EXPECT_EQ(codepoint_map_clone(source, failing.allocator()).error(), Error::OutOfMemory) << fail_index;
    EXPECT_EQ(failing.live_bytes, 0u) << fail_index;
  }
  c_allocator().free(source.items, sizeof(config::FontCodepointEntry) * source.capacity,
                     alignof(config::FontCodepointEntry));
}

}  // namespace
}  // namespace plinket::font
