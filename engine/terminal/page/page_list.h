// The page list record: every row of one screen as a doubly linked list of
// page nodes (history above, the active area's `rows` rows at the bottom),
// the pools its nodes, page blocks and pin records come from, the tracked
// pins, the viewport, the history limits and the capacity ring that sizes
// new pages. This file holds the records, the pools and pin tracking.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/memory_pool.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/page/tracked_pins.h"

namespace plinket::terminal {

// Which capacity a page grows in (page_growth.h).
enum class CapacityField : uint8_t;

// Released standard blocks the page pool keeps (zeroed) for reuse.
inline constexpr size_t kPagePoolCachedBlocks = 4;
inline constexpr size_t kPagePoolPreheat = 4;
inline constexpr uint64_t kChangeCountMask = (uint64_t{1} << 48) - 1;
inline constexpr uint64_t kNoLimit = ~uint64_t{0};

// Page blocks come from the page allocator (whole system pages, 16 KiB
// aligned, zero when fresh); nodes and pin records from the general one.
struct PageListPool {
  Allocator page_allocator;
  MemoryPool nodes;
  MemoryPool pages;
  MemoryPool pins;
};

enum class ViewportKind : uint8_t { active = 0, top = 1, pin = 2 };

// The capacity chosen for a new page and which resources the page before it
// used: styles, graphemes, strings, hyperlinks, the hyperlink map.
struct CapacityRingEntry {
  PageCapacity capacity;
  uint8_t used_styles = 0;
  uint8_t used_graphemes = 0;
  uint8_t used_strings = 0;
  uint8_t used_hyperlinks = 0;
  uint8_t used_hyperlink_map = 0;
  uint8_t valid = 0;
};

// Progress of the incremental history compression: the serial of the last
// node a step visited (when `has_resume`), the list's page_serial at the
// previous step, and the sweep status (bit 1: a sweep reached the active
// area; bit 0: a page was compressed since).
struct CompressionProgress {
  uint64_t resume_serial = 0;
  uint64_t serial_bound = 0;
  uint64_t sweep_status = 0;
  bool has_resume = false;
};

// The standard capacity of the last width, and the capacity and layout the
// last estimate for a new page was fitted to, each a pure function of what
// it is kept beside: a page is made every few hundred lines of output.
struct PageShapeMemo {
  uint16_t standard_cols = 0;  // 0: none kept yet
  PageCapacity standard;
  bool has_fit = false;
  PageCapacity estimate;
  PageCapacity capacity;
  PageLayout layout;
};

// Invariants: the list is never empty while its screen exists; total_rows is
// the sum of the pages' rows and at least `rows`; the active area is the last
// `rows` rows; every tracked pin's node is a node of the list; a node is in
// exactly one place (the list, `spare` or the node pool's free list).
struct PageList {
  Allocator allocator;
  PageListPool pools;
  PageNode* first = nullptr;
  PageNode* last = nullptr;
  uint64_t page_serial = 0;
  uint64_t page_bytes = 0;  // 409600 per standard page, the block length of a larger one
  uint64_t change_count = 0;
  CompressionProgress compression;
  PageNode* spare = nullptr;
  uint64_t capacity_ring_index = 0;
  uint64_t max_bytes = kNoLimit;
  uint64_t min_max_bytes = 0;
  uint64_t max_history_rows = kNoLimit;
  uint64_t rows_per_standard_page = 0;
  uint64_t total_rows = 0;
  TrackedPins tracked_pins;
  Pin* viewport_pin = nullptr;
  uint64_t viewport_row_offset = 0;
  bool viewport_row_offset_valid = false;
  std::array<CapacityRingEntry, 3> capacity_ring{};
  PageShapeMemo shape_memo;
  uint16_t cols = 0;
  uint16_t rows = 0;
  ViewportKind viewport_kind = ViewportKind::active;
};

// Size and history limits of a new list; a limit that is absent is none.
struct PageListOptions {
  uint16_t cols = 0;
  uint16_t rows = 0;
  std::optional<uint64_t> max_bytes;
  std::optional<uint64_t> max_history_rows;
};

// What a list of `cols` × `rows` derives from the standard capacity fitted to
// its width: the rows of a standard page, and the byte limit's floor (room
// for the active area and one page more, at least two pages).
struct StandardPageFit {
  uint64_t rows_per_standard_page = 0;
  uint64_t min_max_bytes = 0;
};
StandardPageFit page_list_standard_fit(uint16_t cols, uint16_t rows);

// The standard capacity fitted to `cols`; where not one row fits a standard
// block, the standard capacity with `cols` columns and 215 rows.
PageCapacity page_list_standard_capacity(uint16_t cols);

// The limits in force: kNoLimit when none was configured.
uint64_t page_list_byte_limit(const PageList& list);
uint64_t page_list_history_row_limit(const PageList& list);

// One structural change: low 48 bits count, the upper 16 are cleared.
inline void page_list_count_change(PageList& list) {
  list.change_count = (list.change_count + 1) & kChangeCountMask;
}

// One preheated node, `preheat` preheated page blocks, two preheated pins.
Result<PageListPool> page_list_pool_init(Allocator allocator, Allocator page_allocator,
                                         size_t preheat = kPagePoolPreheat);
// Releases a pool none of whose items are in use.
void page_list_pool_deinit(PageListPool& pool);

// A zeroed 409600-byte block, 16 KiB aligned. OutOfMemory.
Result<uint8_t*> page_pool_take(PageListPool& pool);
// A default-initialised node record. OutOfMemory.
Result<PageNode*> page_node_pool_take(PageListPool& pool);
// Back onto the node pool's free list.
void page_node_pool_put(PageListPool& pool, PageNode* node);

// Releases an unlinked node and its block: a standard block is zeroed and
// cached in the page pool (released to the system unless keep_resident) or,
// with four already cached, freed; a larger block is freed. Subtracts the
// node's page bytes from *page_bytes when given.
void page_list_destroy_node(PageList& list, PageNode* node, uint64_t* page_bytes, bool keep_resident);

// Links the chain `first`..`last` where `old_node` stood and unlinks
// `old_node` (left for the caller to destroy).
void page_list_splice_in_place_of(PageList& list, PageNode* old_node, PageNode* first, PageNode* last);

// Builds the pools and pages of a `cols` × `rows` list, its viewport pin
// tracked at the first row. OutOfMemory leaves nothing behind.
Result<PageList> page_list_init(Allocator allocator, Allocator page_allocator,
                                const PageListOptions& options);
// Releases every page, node, pin record and pool of the list.
void page_list_deinit(PageList& list);

struct InitialPages {
  PageNode* first = nullptr;
  PageNode* last = nullptr;
  uint64_t page_bytes = 0;
};
// The pages that hold `rows` empty rows of `cols` columns, linked in order,
// each with the next serial. OutOfMemory leaves the pools as they were.
Result<InitialPages> page_list_init_pages(PageListPool& pool, uint64_t& serial, uint16_t cols, uint16_t rows);

// Adds one row at the bottom: in the last page while it has room (none is
// returned), else in a new page, which is returned. At the byte limit the
// oldest page is recycled in place. OutOfMemory leaves the list unchanged.
Result<PageNode*> page_list_grow(PageList& list);

// page_list_grow without recycling or pruning: no page leaves the list, so
// every untracked pin stays valid.
Result<PageNode*> page_list_grow_unpruned(PageList& list);

// Whether a recycled page's look at what was written after its cells reads
// with AVX2 (where the processor has it); tests set it to take each way.
extern bool page_list_grow_avx2_chosen;

enum class PruneBy : uint8_t { bytes, rows };
// Drops the oldest pages while the list is over the byte or history-row
// limit, never the page that holds the active area's top.
void page_list_prune(PageList& list, PruneBy by, bool skip_release_hint);

// One more row in the last page, which has room for it; a row of a recycled
// page still holds its old cells until this clears them.
// As page_list_add_row_in_last_page, but the clearing of a stale row is left
// to the caller: returns its cells (capacity.cols of them), or null when the
// row is blank already.
inline Cell* page_list_add_row_uncleared(PageList& list, Page& last) {
  page_list_count_change(list);
  Cell* stale = nullptr;
  if (last.stale_rows) {
    stale = row_cells(last, page_row(last, last.size.rows));
    if (last.size.rows + 1u == last.capacity.rows) last.stale_rows = false;
  }
  ++last.size.rows;
  ++list.total_rows;
  return stale;
}

// `count` rows added at once to the last page, which has room for them, as
// page_list_add_row_uncleared adds each; the caller has written their cells.
inline void page_list_add_rows_written(PageList& list, Page& last, uint32_t count) {
  list.change_count = (list.change_count + count) & kChangeCountMask;
  last.size.rows = uint16_t(last.size.rows + count);
  if (last.size.rows == last.capacity.rows) last.stale_rows = false;
  list.total_rows += count;
}

inline void page_list_add_row_in_last_page(PageList& list, Page& last) {
  if (Cell* stale = page_list_add_row_uncleared(list, last)) {
    std::memset(static_cast<void*>(stale), 0, size_t{last.capacity.cols} * sizeof(Cell));
  }
}

// The cheap case of page_list_grow: a row added inside the last page, which
// has room for it; false, and nothing changed, when it has none. Inline, as
// every line of output that scrolls takes it.
inline bool page_list_grow_in_last_page(PageList& list) {
  Page& last = list.last->page;
  if (last.size.rows >= last.capacity.rows) return false;
  page_list_add_row_in_last_page(list, last);
  // Only a row limit can be passed by a row that takes no new page.
  if (list.max_history_rows != kNoLimit) page_list_prune(list, PruneBy::rows, true);
  return true;
}

// Removes the rows from `top` through `bottom` (or the end of top's area).
// Pins on dropped history rows are marked garbage. Rows removed from the
// active area are replaced by blank rows at the bottom, so the active area
// keeps `rows` rows; where memory for them runs out fewer rows are erased.
void page_list_erase_rows(PageList& list, Point top, std::optional<Point> bottom = std::nullopt);

// New nodes and grown pages (page_list_capacity.cpp).

// A node with a zeroed block of at least `length` bytes: the spare node when
// the block fits a standard one, else from the pools (a larger block from the
// page allocator). The caller lays the page out, gives the node a serial and
// counts the block in page_bytes unless it came from the spare slot, which
// stays counted. OutOfMemory leaves the pools as they were.
struct PageListNewNode {
  PageNode* node = nullptr;
  bool from_spare = false;
  bool stale_rows = false;  // the block's cells below the first row are not cleared
};
Result<PageListNewNode> page_list_take_node(PageList& list, uint64_t length);

// As page_list_take_node for a page of `capacity` (laid out as `layout`)
// filled row by row from its first row: the spare block is cleared except
// for the cells below the first row, which hold whatever they held
// (`stale_rows`) until each row is added, so that every cell is written once.
Result<PageListNewNode> page_list_take_node_by_rows(PageList& list, const PageCapacity& capacity,
                                                    const PageLayout& layout);

// The rows of a page not yet used, cleared now where they may hold old
// cells: for a page that stops being the last.
void page_clear_stale_rows(Page& page);

// For a node about to be filled row by row as `layout` lays it out: a block
// new to the list has its rows and cells mapped in one call (the regions
// after them are written only when a row needs one).
void page_list_populate_new_node(const PageListNewNode& made, const PageLayout& layout);

// Replaces the node by one whose page has the capacity grown in `adjustment`
// (page_capacity_grow) or, without one, the same capacity, which drops dead
// items and unreferenced strings and graphemes. Tracked pins follow; the old node is released.
// OutOfSpace or OutOfMemory leave the list and the old node untouched.
Result<PageNode*> page_list_increase_capacity(PageList& list, PageNode* node,
                                              std::optional<CapacityField> adjustment);

// Points and pins (page_list_point.cpp): conversions and the corners of each
// area read the list and change nothing.

// None for a column outside the list or its page, or a row past the end.
std::optional<Pin> page_list_pin(const PageList& list, Point point);

// None when the pin lies above the area's top or the row count overflows.
std::optional<Point> page_list_point_from_pin(const PageList& list, PointTag tag, Pin pin);

Pin page_list_get_top_left(const PageList& list, PointTag tag);

// None for a history with no rows.
std::optional<Pin> page_list_get_bottom_right(const PageList& list, PointTag tag);

// At or below the active area's top row.
bool page_list_pin_in_active(const PageList& list, Pin pin);

// A tracked pin with the value's position and garbage flag. OutOfMemory.
Result<Pin*> page_list_track_pin(PageList& list, Pin value);
void page_list_untrack_pin(PageList& list, Pin* pin);

}  // namespace plinket::terminal
