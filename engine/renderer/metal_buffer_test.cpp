/*
 * Puts GPU buffers through syncs of different lengths and checks capacity, byte length, object
 * name and flush count. An unchanged name means that the buffer was kept.
 */
#include "engine/renderer/metal_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/renderer/metal_test_util.h"

namespace plinket::renderer {
namespace {

// As large as one item of kCellTextBufferSize, so item counts here equal the counts in the
// buffer's capacity.
struct Item {
  uint8_t bytes[32];
};

// Item i is filled with the byte i + 1, so for the small counts used here the items differ from
// one another and from zeroed memory.
std::vector<Item> items(size_t count) {
  std::vector<Item> out(count);
  for (size_t i = 0; i < count; ++i) std::memset(out[i].bytes, static_cast<int>(i + 1), sizeof out[i].bytes);
  return out;
}

using MetalBufferTest = MetalTest;

TEST_F(MetalBufferTest, InitialLengthsAreOneItem) {
  for (GpuBufferSize size : {kUniformsBufferSize, kCellTextBufferSize, kCellBgBufferSize, kBgImageBufferSize,
                             kGlobalsBufferSize}) {
    auto buffer = gpu_buffer_init(gpu_, size);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->buffer.length, size.initial_length);
    EXPECT_EQ(buffer->capacity, 1u);
    gpu_buffer_deinit(*buffer);
  }
}

TEST_F(MetalBufferTest, GrowsToTwiceTheNeedAndNeverShrinks) {
  auto buffer = gpu_buffer_init(gpu_, kCellTextBufferSize);
  ASSERT_TRUE(buffer);
  // The buffer starts with room for one item. Five need 160 bytes, so it regrows to 2 * 5 = 10
  // items, which is 320 bytes.
  ASSERT_TRUE(gpu_buffer_sync_items<Item>(*buffer, items(5)));
  EXPECT_EQ(buffer->capacity, 10u);
  const uint32_t ten_items = buffer->buffer.name;
  // Ten items are exactly 320 bytes, and only a buffer shorter than the data is replaced, so an
  // exact fit keeps it.
  ASSERT_TRUE(gpu_buffer_sync_items<Item>(*buffer, items(10)));
  EXPECT_EQ(buffer->buffer.name, ten_items);

  // Held in a variable because its bytes are compared with the buffer after the sync.
  const std::vector<Item> eleven = items(11);
  ASSERT_TRUE(gpu_buffer_sync_items<Item>(*buffer, eleven));
  EXPECT_EQ(buffer->capacity, 22u);
  EXPECT_EQ(buffer->buffer.length, 704u);
  EXPECT_EQ(std::memcmp(buffer->buffer.contents, eleven.data(), 11 * sizeof(Item)), 0);

  const uint32_t twenty_two = buffer->buffer.name;
  ASSERT_TRUE(gpu_buffer_sync_items<Item>(*buffer, items(5)));
  EXPECT_EQ(buffer->buffer.name, twenty_two);
  EXPECT_EQ(buffer->buffer.length, 704u);
  gpu_buffer_deinit(*buffer);
}

// Shared storage needs no flush; managed storage flushes every write.
TEST_F(MetalBufferTest, OnlyManagedStorageFlushes) {
  struct Case {
    uint8_t storage_mode;
    uint64_t flushes;
  };
  // Mode 0 gives options 1 and no flush. Mode 1 gives 1 * 16 + 1 = 17 and one flush for each of
  // the three syncs.
  for (Case c : {Case{0, 0}, Case{1, 3}}) {
    const GpuDevice device = with_storage(c.storage_mode);
    EXPECT_EQ(gpu_device_resource_options(device), c.storage_mode * 16 + 1);
    auto buffer = gpu_buffer_init(device, kCellBgBufferSize);
    ASSERT_TRUE(buffer);
    const std::array<uint32_t, 1> cell = {0x11223344};
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(gpu_buffer_sync_items<uint32_t>(*buffer, cell));
    EXPECT_EQ(buffer->buffer.flushes, c.flushes) << "storage mode " << int{c.storage_mode};
    gpu_buffer_deinit(*buffer);
  }
}

TEST_F(MetalBufferTest, NothingToCopyKeepsTheBuffer) {
  auto buffer = gpu_buffer_init(with_storage(1), kCellTextBufferSize);
  ASSERT_TRUE(buffer);
  // Zero bytes fit any buffer, and the sync returns before its copy, so even managed storage
  // counts no flush.
  ASSERT_TRUE(gpu_buffer_sync_items<Item>(*buffer, {}));
  EXPECT_EQ(buffer->capacity, 1u);
  EXPECT_EQ(buffer->buffer.flushes, 0u);
  gpu_buffer_deinit(*buffer);
}

}  // namespace
}  // namespace plinket::renderer
