// How a page's capacity grows when one of its fixed containers is full. The
// page list builds the larger page in a new node (page_list_increase_capacity
// in page_list.h); the containers' callers grow the page that way and retry.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"

namespace plinket::terminal {

// Which capacity field to grow.
enum class CapacityField : uint8_t {
  styles = 0,
  grapheme_bytes = 1,
  hyperlink_bytes = 2,
  hyperlink_cells = 3,
  string_bytes = 4,
};

// The capacity with `field` grown: at least doubled (or its default when 0),
// more when the page's use says its rows will need it. OutOfSpace when the
// field is at its maximum or the block would reach 2^32 bytes.
Result<PageCapacity> page_capacity_grow(const Page& page, CapacityField field);

// The capacity with the most rows, at least one, whose page fits a standard
// block; none when even one row does not.
std::optional<PageCapacity> page_capacity_in_standard_block(const PageCapacity& capacity);

}  // namespace plinket::terminal
