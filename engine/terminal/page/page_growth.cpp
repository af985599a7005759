/*
 * Works out the larger capacity for a page whose container is full, without touching the page.
 * field_info gathers a field's present size, limits and measured use; page_capacity_grow doubles
 * the field, then raises it further if the rows filled so far suggest that the full page will need
 * more. Each candidate is laid out and must be usable before it is returned. A separate search
 * finds how many rows fit a standard block when the other fields are given.
 */
#include "engine/terminal/page/page_growth.h"

#include <algorithm>

namespace plinket::terminal {

namespace {

// ceil(n / 0.8125), exactly: 0.8125 is 13/16.
uint64_t over_item_ratio(uint64_t n) { return (n * 16 + 12) / 13; }

// What growth needs to know of one field, in the field's own unit. The bound limits only the
// estimate from use, not the doubling, and scales from a floor so that a tiny field can still jump
// far.
struct FieldInfo {
  uint64_t value;
  uint64_t maximum;
  uint64_t when_zero;
  uint64_t in_use;
  uint64_t bound;
};

FieldInfo field_info(const Page& page, CapacityField field) {
  const PageCapacity& cap = page.capacity;
  const uint8_t* block = page_block(page);
  uint64_t rows = cap.rows;
  switch (field) {
    case CapacityField::styles:
      return {cap.styles, 0xFFFF, 16, page.style_set.living, 32 * std::max<uint64_t>(cap.styles, 128)};
    case CapacityField::grapheme_bytes:
      return {cap.grapheme_bytes, 0xFFFFFFFF, 1024,
              bitmap_allocator_chunks_in_use(page.grapheme_alloc, block) * kGraphemeChunkBytes,
              32 * std::max<uint64_t>(cap.grapheme_bytes, 8192)};
    case CapacityField::hyperlink_bytes: {
      uint64_t living = page.hyperlink_set.living;
      uint64_t in_use = living > 0 ? over_item_ratio(living + 1) * kHyperlinkItemBytes : 0;
      uint64_t floor = rows == 0 ? 0 : kHyperlinkItemBytes * over_item_ratio(rows + 1);
      return {cap.hyperlink_bytes, 0xFFFF, 192, in_use, 32 * std::max<uint64_t>(cap.hyperlink_bytes, floor)};
    }
    case CapacityField::hyperlink_cells:
      return {cap.hyperlink_cells, 0xFFFF, 64, offset_map_count(page.hyperlink_map, block),
              32 * std::max<uint64_t>(cap.hyperlink_cells, rows)};
    case CapacityField::string_bytes:
      return {cap.string_bytes, 0xFFFFFFFF, 2048,
              bitmap_allocator_chunks_in_use(page.string_alloc, block) * kStringChunkBytes,
              32 * std::max<uint64_t>(cap.string_bytes, 64 * rows)};
  }
  return {};
}

// The value must already be within the field's maximum, because the casts would drop higher bits
// without notice.
PageCapacity with_field(PageCapacity cap, CapacityField field, uint64_t value) {
  switch (field) {
    case CapacityField::styles: cap.styles = static_cast<uint16_t>(value); break;
    case CapacityField::grapheme_bytes: cap.grapheme_bytes = static_cast<uint32_t>(value); break;
    case CapacityField::hyperlink_bytes: cap.hyperlink_bytes = static_cast<uint16_t>(value); break;
    case CapacityField::hyperlink_cells: cap.hyperlink_cells = static_cast<uint16_t>(value); break;
    case CapacityField::string_bytes: cap.string_bytes = static_cast<uint32_t>(value); break;
  }
  return cap;
}

bool usable(const PageCapacity& cap) { return page_layout_usable(page_layout(cap)); }

}  // namespace

Result<PageCapacity> page_capacity_grow(const Page& page, CapacityField field) {
  FieldInfo info = field_info(page, field);
  uint64_t grown;
  if (info.value == 0) {
    grown = info.when_zero;
  } else if (info.value >= info.maximum) {
    return fail(Error::OutOfSpace);
  } else {
    grown = std::min(info.value * 2, info.maximum);
  }
  // The smallest growth must be usable or the call fails; a larger target that is not usable is
  // merely passed over below.
  if (!usable(with_field(page.capacity, field, grown))) return fail(Error::OutOfSpace);

  // Size for what every row would need at the density measured so far.
  if (info.in_use > 0 && page.size.rows > 0) {
    // With 80 styles in 20 of 100 rows the estimate is 400, plus a quarter is 500, which beats
    // doubling 128 to 256. With 30 styles it is 187, and 256 stands.
    uint64_t estimate = info.in_use * page.capacity.rows / page.size.rows;
    estimate += estimate / 4;
    uint64_t target = std::min({estimate, info.bound, info.maximum});
    if (target > grown && usable(with_field(page.capacity, field, target))) grown = target;
  }
  return with_field(page.capacity, field, grown);
}

std::optional<PageCapacity> page_capacity_in_standard_block(const PageCapacity& capacity) {
  PageCapacity trial = capacity;
  trial.rows = 0;
  const uint64_t fixed = page_layout(trial).end;
  if (fixed >= kStandardBlockBytes) return std::nullopt;
  // A row costs 8 bytes for each cell and 8 for itself, 648 at 80 columns. This count ignores
  // padding in the layout, so the loop steps down from it until the real layout fits.
  uint64_t n = std::min<uint64_t>((kStandardBlockBytes - fixed) / (8 * uint64_t{capacity.cols} + 8), 0xFFFF);
  for (; n >= 1; --n) {
    trial.rows = static_cast<uint16_t>(n);
    if (page_layout(trial).total_size <= kStandardBlockBytes) return trial;
  }
  return std::nullopt;
}

}  // namespace plinket::terminal
