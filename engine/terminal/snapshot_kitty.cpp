/*
 * Gives the snapshot code its kitty entry points without storing any kitty data. The write
 * functions succeed and leave the writer untouched, so they add no records to a snapshot. The
 * decode functions refuse whatever record they are handed with UnexpectedRecordTag, without
 * reading from the input.
 */
#include "engine/terminal/snapshot_kitty.h"

namespace plinket::terminal {

// The state borrows the screen by pointer, so the screen must outlive it. The page node is not
// used.
Result<void> snapshot_gather_kitty_state(const Allocator& allocator, const Screen& screen, const PageNode*,
                                         SnapshotKittyState& state) {
  state.allocator = allocator;
  state.screen = &screen;
  return {};
}
// Gathering allocates nothing, so there is nothing to release.
void snapshot_kitty_state_deinit(SnapshotKittyState&) {}
Result<void> snapshot_write_kitty_storage(SnapshotRecordWriter&, uint16_t, const SnapshotKittyState&) { return {}; }
Result<void> snapshot_write_kitty_first_segment(SnapshotRecordWriter&, uint16_t, SnapshotKittyState&) { return {}; }
Result<void> snapshot_write_kitty_history_page(SnapshotRecordWriter&, uint16_t, const SnapshotKittyState&,
                                               const PageNode*) {
  return {};
}
Result<void> snapshot_write_kitty_second_segment_rest(SnapshotRecordWriter&, uint16_t, SnapshotKittyState&) {
  return {};
}
Result<void> snapshot_decode_kitty_storage(SnapshotInput&, const SnapshotRecordHeader&, const Allocator&, uint16_t,
                                           Screen&, SnapshotActivePages) {
  return fail(Error::UnexpectedRecordTag);
}
Result<void> snapshot_decode_kitty_payload(SnapshotInput&, const SnapshotRecordHeader&, const Allocator&,
                                           Screen* const[2]) {
  return fail(Error::UnexpectedRecordTag);
}
Result<void> snapshot_decode_kitty_page_placements(SnapshotInput&, const SnapshotRecordHeader&, const Allocator&,
                                                   Screen* const[2], PageNode*, uint16_t) {
  return fail(Error::UnexpectedRecordTag);
}

}  // namespace plinket::terminal
