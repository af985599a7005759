// The `page` record of a snapshot: one page in logical form (its size and
// capacity, its live styles and hyperlinks, each row's cells packed at the
// narrowest of four widths that holds the row, and the grapheme clusters).
// Identifiers inside a record are local to it: the reader re-interns every
// style and hyperlink into a fresh page of the same capacity.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/snapshot/snapshot_format.h"
#include "engine/terminal/snapshot/snapshot_reader.h"

namespace plinket::terminal {

inline constexpr size_t kSnapshotPageHeaderBytes = 20;
// The largest multiple of 16 KiB below 2^32.
inline constexpr uint64_t kSnapshotMaxPageBytes = 4294950912ull;

// A readable page for a node: the node's own page (not owned) or, for a
// compressed node, a restored copy that `allocator` must free.
struct ClonedPage {
  Page page;
  bool owned = false;
  Allocator allocator;
};
Result<ClonedPage> clone_page_from_compressed(const PageNode& node, const Allocator& allocator);
void cloned_page_free(ClonedPage& cloned);

// Appends the page's record and frames it. InvalidWideCell, TooManyGraphemes,
// InvalidUri, InvalidExplicitId, StringTooLong, PayloadTooLarge, OutOfMemory
// or the sink's failure.
Result<void> snapshot_write_page(const Page& page, SnapshotRecordWriter& writer);

struct SnapshotPageState {
  SnapshotPayload payload;
  PageCapacity capacity;
  uint16_t style_count = 0;
  uint16_t hyperlink_count = 0;
};

// Opens a tag 3 record and reads its header into the decoded capacity.
// UnexpectedRecordTag, InvalidDimensions, PageTooLarge or a read failure.
Result<SnapshotPageState> snapshot_decode_page_header(SnapshotInput& input, const SnapshotRecordHeader& header);

// Reads the rest of the record into `page`, a fresh (all-zero) page laid out
// for exactly the decoded capacity, and verifies the record. Damaged content
// (invalid styles, codepoints or grapheme entries, storage that runs out)
// degrades instead of failing.
Result<void> snapshot_decode_page_body(SnapshotPageState& state, Page& page, const Allocator& allocator);

}  // namespace plinket::terminal
