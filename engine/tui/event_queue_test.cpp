/*
 * Runs the queue through its limits: filling it, draining it in order, and closing it with events
 * queued or threads blocked. Events carry a number in their row count, so each test can tell which
 * event came out and in what order.
 */
#include "engine/tui/event_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace plinket::tui {
namespace {

TuiEvent numbered(uint16_t n) { return {TuiEventKind::window_size, TuiWinsize{n, 0, 0, 0}}; }
uint16_t number_of(const TuiEvent& event) { return std::get<TuiWinsize>(event.payload).rows; }

TEST(EventQueueTest, HoldsFiveHundredTwelveEvents) {
  auto queue = std::make_unique<EventQueue>();
  // These pushes bring the write index to 512 while the read index stays 0, the full state.
  for (uint16_t i = 0; i < kEventQueueCapacity; i++) ASSERT_TRUE(event_queue_try_push(*queue, numbered(i)));
  EXPECT_FALSE(event_queue_try_push(*queue, numbered(999)));

  // A blocked push goes on once one event is popped.
  std::thread producer([&] { EXPECT_TRUE(event_queue_push(*queue, numbered(512))); });
  // The result is event 0 whether or not the producer is already waiting, since the ring is full
  // and this is the only pop until the join.
  auto first = event_queue_pop(*queue);
  ASSERT_TRUE(first);
  EXPECT_EQ(number_of(*first), 0);
  producer.join();
  // Event 512 went into slot 512 % 512 = 0, which the first pop had freed, so reading it last
  // checks the wrap of the slots.
  for (uint16_t i = 1; i <= kEventQueueCapacity; i++) {
    auto event = event_queue_pop(*queue);
    ASSERT_TRUE(event);
    EXPECT_EQ(number_of(*event), i);
  }
  // An open, empty queue is no error: the result holds a value, and that value is an empty
  // optional.
  auto empty = event_queue_try_pop(*queue);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->has_value());
}

TEST(EventQueueTest, CloseDeliversWhatIsQueuedThenTheFirstError) {
  auto queue = std::make_unique<EventQueue>();
  ASSERT_TRUE(event_queue_push(*queue, numbered(1)));
  ASSERT_TRUE(event_queue_push(*queue, numbered(2)));
  event_queue_close(*queue, Error::Closed);
  event_queue_close(*queue, Error::EndOfStream);
  EXPECT_EQ(event_queue_push(*queue, numbered(3)).error(), Error::Closed);
  EXPECT_FALSE(event_queue_try_push(*queue, numbered(3)));
  EXPECT_EQ(number_of(*event_queue_pop(*queue)), 1);
  // The first star opens the result and the second the optional inside it.
  EXPECT_EQ(number_of(**event_queue_try_pop(*queue)), 2);
  EXPECT_EQ(event_queue_pop(*queue).error(), Error::Closed);
  EXPECT_EQ(event_queue_try_pop(*queue).error(), Error::Closed);
}

TEST(EventQueueTest, CloseReleasesBlockedThreads) {
  auto empty = std::make_unique<EventQueue>();
  // The thread may reach the pop before or after the close; both orders must end with the same
  // error.
  std::thread consumer([&] { EXPECT_EQ(event_queue_pop(*empty).error(), Error::EndOfStream); });
  auto full = std::make_unique<EventQueue>();
  for (uint16_t i = 0; i < kEventQueueCapacity; i++) ASSERT_TRUE(event_queue_try_push(*full, numbered(i)));
  std::thread producer([&] { EXPECT_EQ(event_queue_push(*full, numbered(1)).error(), Error::EndOfStream); });
  event_queue_close(*empty, Error::EndOfStream);
  event_queue_close(*full, Error::EndOfStream);
  consumer.join();
  producer.join();
}

}  // namespace
}  // namespace plinket::tui
