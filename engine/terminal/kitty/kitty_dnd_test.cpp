/*
 * Tests the reset of the drag-and-drop state and the growth of the byte list it uses. Both tests
 * run on an allocator that counts live bytes, so a buffer left behind shows in the final check.
 * The state test fills buffers and flags by hand, resets them, and then clears the chunked
 * sequence with its own call.
 */
#include "engine/terminal/kitty/kitty_dnd.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/failing_allocator.h"

namespace plinket::terminal {
namespace kitty_dnd_test {

std::span<const uint8_t> bytes(const char* text) { return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)}; }

TEST(KittyDnd, ResetFreesTheBuffersAndKeepsTheChunkedSequence) {
  FailingAllocator counted;
  Allocator allocator = counted.allocator();
  KittyDndState* state = kitty_dnd_state_create(allocator).value();
  EXPECT_EQ(state->next_serial, 1u);

  ASSERT_TRUE(byte_list_append(state->accepted_types, allocator, bytes("text/plain text/uri-list")));
  ASSERT_TRUE(byte_list_append(state->mime_text, allocator, bytes("a b")));
  // These arrays come from the allocator that reset is given, since reset has to free them.
  state->drop_types_text = allocator.alloc_array<uint8_t>(9);
  state->drop_types = allocator.alloc_array<std::span<const uint8_t>>(2);
  state->drop_types_present = true;
  state->accepting = true;
  state->dropped = true;
  state->request_count = 3;
  state->next_serial = 77;
  state->chunk_metadata.t = 'm';
  state->chunk_metadata.t_given = true;
  state->chunk_open = true;

  kitty_dnd_state_reset(*state, allocator);
  EXPECT_EQ(state->accepted_types.data, nullptr);
  EXPECT_EQ(state->mime_text.length, 0u);
  EXPECT_FALSE(state->drop_types_present);
  EXPECT_TRUE(state->drop_types.empty());
  EXPECT_FALSE(state->accepting);
  EXPECT_FALSE(state->dropped);
  EXPECT_EQ(state->request_count, 0u);
  EXPECT_EQ(state->next_serial, 1u);
  // The sequence survives the reset with its metadata; only the separate clear below ends it.
  EXPECT_TRUE(state->chunk_open);
  EXPECT_EQ(state->chunk_metadata.t, 'm');

  kitty_dnd_state_clear_chunk(*state);
  EXPECT_FALSE(state->chunk_open);
  EXPECT_FALSE(state->chunk_metadata.t_given);
  // The state goes last, so a byte still live afterwards belongs to a buffer that reset missed.
  allocator.destroy(state);
  EXPECT_EQ(counted.live_bytes, 0u);
}

TEST(ByteList, GrowsByHalfAgainAndKeepsItsBytesOnFailure) {
  FailingAllocator counted;
  ByteList list;
  ASSERT_TRUE(byte_list_append(list, counted.allocator(), bytes("abcd")));
  // The 4 bytes needed, half of that and 128 more make 134. The 200 bytes added next bring the
  // need to 204, which forces another allocation.
  EXPECT_EQ(list.capacity, 4u + 2u + 128u);
  // The count so far is the index of the next allocation, so exactly the coming growth fails.
  counted.fail_index = counted.allocations;
  std::string big(200, 'x');
  EXPECT_EQ(byte_list_append(list, counted.allocator(), bytes(big.c_str())).error(), Error::OutOfMemory);
  EXPECT_EQ(byte_list_text(list), "abcd");
  counted.fail_index = SIZE_MAX;
  ASSERT_TRUE(byte_list_append(list, counted.allocator(), bytes(big.c_str())));
  EXPECT_EQ(list.length, 204u);
  EXPECT_EQ(byte_list_text(list).substr(0, 5), "abcdx");
  byte_list_free(list, counted.allocator());
  EXPECT_EQ(counted.live_bytes, 0u);
}

}  // namespace kitty_dnd_test
}  // namespace plinket::terminal
