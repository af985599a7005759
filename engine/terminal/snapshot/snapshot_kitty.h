// The kitty image records of a snapshot: each screen's storage record (its
// id counters, the images' metadata, the placements of the active area and
// the virtual and parent-relative ones, the transmission in progress), the
// placements anchored in each history page, and the images' pixel and frame
// data as payload records that may follow `ready`.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_image_storage.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/snapshot/snapshot_format.h"
#include "engine/terminal/snapshot/snapshot_reader.h"

namespace plinket::terminal {

struct Screen;

// A placement ready for writing: where it is anchored.
struct SnapshotKittyPlacement {
  KittyPlacementKey key;
  const KittyPlacement* placement = nullptr;
  const PageNode* node = nullptr;  // pin placements only
  uint16_t page_index = 0;         // among the active pages
  uint16_t y = 0;
  uint16_t x = 0;
};

// One data part of an image: 1 the pixels, n >= 2 frame n - 2.
struct SnapshotKittyPart {
  uint32_t image_id = 0;
  uint32_t part = 0;
  const PageNode* node = nullptr;  // second segment: the history page it goes with
  bool written = false;
};

// Everything about one screen's images the writer needs, gathered once.
// The placements of the storage record come first, then one run per
// history page.
struct SnapshotKittyState {
  Allocator allocator;
  const Screen* screen = nullptr;
  const KittyImage** images = nullptr;
  uint32_t image_count = 0;
  SnapshotKittyPlacement* placements = nullptr;
  uint32_t placement_count = 0;
  uint32_t active_placements = 0;
  SnapshotKittyPart* parts = nullptr;
  uint32_t part_count = 0;
  uint32_t part_capacity = 0;
  uint32_t first_segment = 0;  // parts [0, first_segment) show in the active area
  bool present = false;        // images or a transmission in progress
};

Result<void> snapshot_gather_kitty_state(const Allocator& allocator, const Screen& screen, const PageNode* active_top,
                                         SnapshotKittyState& state);
void snapshot_kitty_state_deinit(SnapshotKittyState& state);

// Nothing for a screen without image state.
Result<void> snapshot_write_kitty_storage(SnapshotRecordWriter& writer, uint16_t key, const SnapshotKittyState& state);
Result<void> snapshot_write_kitty_first_segment(SnapshotRecordWriter& writer, uint16_t key, SnapshotKittyState& state);
// The placements pinned in one history page and the parts grouped with it.
Result<void> snapshot_write_kitty_history_page(SnapshotRecordWriter& writer, uint16_t key,
                                               const SnapshotKittyState& state, const PageNode* node);
Result<void> snapshot_write_kitty_second_segment_rest(SnapshotRecordWriter& writer, uint16_t key,
                                                      SnapshotKittyState& state);

// The active pages of the screen being decoded, for pin placements.
struct SnapshotActivePages {
  PageNode* const* nodes = nullptr;
  uint32_t count = 0;
};

// Decodes a tag 8 record into the screen's storage. UnexpectedRecordTag,
// UnexpectedKittyKey, OutOfMemory, read and checksum failures.
Result<void> snapshot_decode_kitty_storage(SnapshotInput& input, const SnapshotRecordHeader& header,
                                           const Allocator& allocator, uint16_t key, Screen& screen,
                                           SnapshotActivePages pages);
// A tag 9 record: the pixels or a frame's data of an image of `screen`.
Result<void> snapshot_decode_kitty_payload(SnapshotInput& input, const SnapshotRecordHeader& header,
                                           const Allocator& allocator, Screen* const screens[2]);
// A tag 10 record: placements pinned in `node`, the history page decoded
// just before; without a node (the page was not kept) they are only read.
Result<void> snapshot_decode_kitty_page_placements(SnapshotInput& input, const SnapshotRecordHeader& header,
                                                   const Allocator& allocator, Screen* const screens[2],
                                                   PageNode* node, uint16_t node_key);

}  // namespace plinket::terminal
