/*
 * Checks the ring iterator alone on hand-built rings, whose default records hold no arena and so
 * need no teardown.
 */
#include "engine/runtime/inspector_key_event.h"

#include <gtest/gtest.h>

#include <vector>

namespace plinket::runtime {
namespace {

std::vector<long> walk(const InspectorKeyRing& ring, bool backward) {
  InspectorKeyRingIterator it{&ring, 0, backward};
  // The pointer distance from items gives the slot number.
  std::vector<long> slots;
  while (InspectorKeyEvent* event = inspector_key_ring_next(it)) slots.push_back(event - ring.items);
  return slots;
}

TEST(InspectorKeyRingTest, IteratesOldestFirstOrNewestFirstAcrossTheWrap) {
  InspectorKeyEvent items[3];
  const InspectorKeyRing full{items, 3, 2, 3};
  EXPECT_EQ(walk(full, false), (std::vector<long>{2, 0, 1}));
  EXPECT_EQ(walk(full, true), (std::vector<long>{1, 0, 2}));

  // Two entries from slot 1 end at slot 2, so the unused slot 0 must not be visited.
  const InspectorKeyRing partial{items, 3, 1, 2};
  EXPECT_EQ(walk(partial, false), (std::vector<long>{1, 2}));
  const InspectorKeyRing empty{items, 3, 0, 0};
  EXPECT_TRUE(walk(empty, true).empty());
}

}  // namespace
}  // namespace plinket::runtime
