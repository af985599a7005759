// The shaper: one row of terminal cells becomes positioned glyphs. The run
// iterator cuts the row into runs that one face can shape together and
// loads each run's text into the shaper; shaper_shape_run shapes that text
// and gives one cell per glyph. Font-layer objects made while shaping wait
// in a release pool that the end of each frame hands to the release thread.
#pragma once

#include <pthread.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/font/cf_release_thread.h"
#include "engine/font/shared_grid.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/style.h"
#include "platform/coretext/shaping.h"

namespace plinket::font {

// A codepoint above U+FFFF takes two entries, as it takes two UTF-16 units:
// the codepoint, then a filler with codepoint 0 and the same cluster.
struct ShaperCodepoint {
  uint32_t codepoint = 0;
  uint32_t cluster = 0;
};

// What the grid answered for ASCII without a presentation, per style: 0
// unknown, 1 no face, else the index + 2. A grid's answers never change, so
// these skip its lock until the grid changes.
struct AsciiFaces {
  uint64_t grid_id = 0;
  std::array<uint32_t, kFaceStyleCount * 128> answers{};
};

struct ShapedCell {
  uint32_t glyph = 0;   // in the run's face; for sprite runs the codepoint
  uint16_t cell_x = 0;  // relative to the run's first cell
  int16_t offset_x = 0;  // pixels from that cell's pen position
  int16_t offset_y = 0;  // pixels from the line's origin, upwards
};

// Invariant: `codepoints` and `utf16` have equal lengths; entry k of one
// describes unit k of the other. `font_cache` is indexed by the whole
// FontIndex, null where absent, and belongs to grid `font_cache_grid_id`
// (0 = none yet). Lines are laid out left to right, always.
struct Shaper {
  Allocator allocator = c_allocator();
  config::List<ShaperCodepoint> codepoints;
  config::List<uint16_t> utf16;
  coretext::FeatureList* features = nullptr;                  // "liga" first
  coretext::FeatureList* features_without_default = nullptr;  // the configured ones alone
  config::List<ShapedCell> cells;
  config::List<coretext::ShapingFont*> font_cache;
  uint64_t font_cache_grid_id = 0;
  config::List<coretext::Object> release_pool;
  CfReleaseThread* release_thread = nullptr;
  pthread_t release_thread_handle{};
  coretext::ShapingBuffer* buffer = nullptr;  // reused run after run
  AsciiFaces ascii_faces;
};

struct TextRun {
  uint64_t hash = 0;  // of the run's content, for the renderer's cache
  SharedGrid* grid = nullptr;
  uint16_t offset = 0;  // column of the first cell
  uint16_t cells = 0;   // spacer cells included
  FontIndex font_index = 0;
};

// Selected columns of the row, first to last.
struct RunSelection {
  uint16_t first = 0;
  uint16_t last = 0;
};

// One row: three parallel arrays per column. `styles[k]` is meaningful only
// where the cell's style id is not 0, `graphemes[k]` only where the cell
// holds a grapheme (its codepoints after the first).
struct RunIterator {
  Shaper* shaper = nullptr;
  SharedGrid* grid = nullptr;
  std::span<const terminal::Cell> cells;
  std::span<const std::span<const uint32_t>> graphemes;
  std::span<const terminal::Style> styles;
  std::optional<uint64_t> cursor_x;
  std::optional<RunSelection> selection;
  uint64_t i = 0;
  uint64_t end = 0;
};

// `features`: strings of comma-separated settings; unparsable ones are
// logged and skipped. Errors: OutOfMemory, those of starting the release
// thread.
Result<Shaper> shaper_init(Allocator allocator, std::span<const std::string_view> features);
void shaper_deinit(Shaper& shaper);

// The next run, none when the row is used up. Errors: OutOfMemory and those
// of the face lookup.
Result<std::optional<TextRun>> shaper_run_iterator_next(RunIterator& iterator, Allocator allocator);
// Shapes the text the last run left in the shaper; the cells stay valid
// until the next call. Errors: OutOfMemory, IndexOutOfBounds, and those of
// the collection.
Result<std::span<const ShapedCell>> shaper_shape_run(Shaper& shaper, SharedGrid* grid, FontIndex font_index);
// Hands the release pool to the release thread. Never fails.
void shaper_release_pool_flush(Shaper& shaper);
void font_shaper_scratch_deinit(Shaper& shaper, Allocator allocator);

template <typename T>
void shaper_list_free(config::List<T>& list, Allocator allocator) {
  allocator.free(list.items, sizeof(T) * list.capacity, alignof(T));
  list = {};
}

}  // namespace plinket::font
