#include "engine/terminal/page/page_compression.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "engine/base/log.h"
#include "engine/terminal/containers/lz4_block.h"
#include "engine/terminal/page/cell_planes.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/page/page_shape.h"

namespace plinket::terminal {

namespace {

// A compressed page must save at least this much to be kept.
constexpr size_t kMinimumGain = 33;
constexpr size_t kVisitsPerStep = 8;
constexpr uint64_t kSweepReachedActive = 2;
constexpr uint64_t kSweepCompressed = 1;

std::string_view errno_name(int error) {
  const char* name = strerrorname_np(error);
  return name != nullptr ? std::string_view{name} : std::string_view{"unknown"};
}

struct Scratch {
  uint8_t* block = nullptr;
  size_t length = 0;
  bool pooled = false;
};

std::optional<Scratch> take_scratch(PageList& list, size_t length) {
  if (length <= kStandardBlockBytes) {
    Result<uint8_t*> block = page_pool_take(list.pools);
    if (!block) return std::nullopt;
    page_memory_reuse(*block, kStandardBlockBytes);
    return Scratch{*block, kStandardBlockBytes, true};
  }
  auto* block = static_cast<uint8_t*>(list.pools.page_allocator.alloc(length, kPageBlockAlign));
  if (block == nullptr) return std::nullopt;
  return Scratch{block, length, false};
}

// A pool block goes back zeroed where the compressor wrote.
void release_scratch(PageList& list, const Scratch& scratch, size_t written) {
  if (!scratch.pooled) {
    page_memory_free(list.pools.page_allocator, {scratch.block, scratch.length});
    return;
  }
  std::memset(scratch.block, 0, written);
  page_memory_release(scratch.block, kStandardBlockBytes);
  memory_pool_put(list.pools.pages, scratch.block);
}

// The nodes a walk from the first node may compress: those before the
// active area's first node, except the ones the viewport shows.
struct Eligibility {
  PageNode* active_first = nullptr;
  PageNode* viewport_first = nullptr;
  PageNode* viewport_last = nullptr;
  bool in_viewport = false;

  // Call for each node in list order; whether the viewport shows it.
  bool shown(const PageNode* node) {
    if (node == viewport_first) in_viewport = true;
    bool shown = in_viewport;
    if (node == viewport_last) in_viewport = false;
    return shown;
  }
};

Eligibility eligibility(const PageList& list) {
  Eligibility e;
  e.active_first = page_list_get_top_left(list, PointTag::active).node;
  e.viewport_first = page_list_get_top_left(list, PointTag::viewport).node;
  e.viewport_last = page_list_get_bottom_right(list, PointTag::viewport)->node;
  return e;
}

void full_pass(PageList& list) {
  Eligibility e = eligibility(list);
  for (PageNode* node = list.first; node != e.active_first; node = node->next) {
    if (!e.shown(node) && !node->compressed) page_node_compress(list, *node);
  }
  list.compression = CompressionProgress{};
}

// Where a step starts: after the node it last visited, or at the top when
// that node is gone, renumbered, shown or no longer history.
PageNode* step_start(PageList& list, Eligibility e) {
  CompressionProgress& progress = list.compression;
  if (!progress.has_resume) return list.first;
  for (PageNode* node = list.first; node != e.active_first; node = node->next) {
    if (node->serial >= progress.serial_bound) break;
    if (!e.shown(node) && node->serial == progress.resume_serial) return node->next;
  }
  progress.has_resume = false;
  return list.first;
}

}  // namespace

bool page_node_compress(PageList& list, PageNode& node) {
  size_t length = node.page.memory.size();
  if (node.compressed || length <= kMinimumGain || length > kLz4MaxInput) return false;
  size_t capacity = length - kMinimumGain;
  std::optional<Scratch> scratch = take_scratch(list, length);
  if (!scratch) return false;

  const PageShape shape = page_shape(node.page);
  // The cells go in as byte planes, and come back joined when the page is kept.
  const PageLayout layout = page_layout(node.page.capacity);
  uint8_t* const cells = node.page.memory.data() + layout.cells_start;
  const size_t cell_count = layout.cells_size / sizeof(Cell);
  cell_planes_split(cells, cell_count);
  Lz4HashTable table;
  Result<size_t> compressed = lz4_compress_block(node.page.memory, {scratch->block, capacity}, table);
  if (!compressed) {
    cell_planes_join(cells, cell_count);
    release_scratch(list, *scratch, capacity);
    return false;
  }
  uint8_t* bytes = nullptr;
  if (*compressed > 0) {
    bytes = static_cast<uint8_t*>(list.allocator.alloc(*compressed, 1));
    if (bytes == nullptr) {
      cell_planes_join(cells, cell_count);
      release_scratch(list, *scratch, capacity);
      return false;
    }
    std::memcpy(bytes, scratch->block, *compressed);
  }
  release_scratch(list, *scratch, *compressed);

  // The block's contents no longer matter: a restore rewrites every byte.
  if (int error = page_memory_release(node.page.memory.data(), length); error != 0) {
    log_warn("terminal_mem", "madvise(FREE) failed err={}", errno_name(error));
    cell_planes_join(cells, cell_count);
    list.allocator.free(bytes, *compressed, 1);
    return false;
  }
  node.compressed_data = CompressedPage{bytes, *compressed, list.allocator};
  node.compressed_shape = shape;
  node.compressed = true;
  return true;
}

CompressionStep compression_timer_step(PageList& list) {
  Eligibility e = eligibility(list);
  CompressionProgress& progress = list.compression;
  PageNode* start = step_start(list, e);
  progress.serial_bound = list.page_serial;

  // The node before `start` was not shown, so the walk starts outside the viewport.
  e.in_viewport = false;
  bool reached_active = true;
  size_t visits = 0;
  for (PageNode* node = start; node != e.active_first; node = node->next) {
    if (e.shown(node)) continue;
    if (visits == kVisitsPerStep) {
      reached_active = false;
      break;
    }
    ++visits;
    progress.resume_serial = node->serial;
    progress.has_resume = true;
    if (!node->compressed) {
      if (page_node_compress(list, *node)) progress.sweep_status |= kSweepCompressed;
      reached_active = false;
      break;
    }
  }
  if (!reached_active) return CompressionStep::more;
  if (progress.sweep_status == kSweepReachedActive) {
    progress = CompressionProgress{};
    return CompressionStep::done;
  }
  progress.sweep_status = kSweepReachedActive;
  progress.has_resume = false;
  progress.serial_bound = 0;
  return CompressionStep::more;
}

void compress_scrollback_pages(PageList& list, CompressionMode mode) {
  switch (mode) {
    case CompressionMode::step: compression_timer_step(list); return;
    case CompressionMode::until_done:
      while (compression_timer_step(list) == CompressionStep::more) {
      }
      return;
    case CompressionMode::full: full_pass(list); return;
  }
}

}  // namespace plinket::terminal
