// A place in a page list: a page node, a row inside its page and a column.
// An untracked pin is a plain value valid until the list next changes shape;
// a tracked pin is a record from the list's pin pool that every page
// operation keeps pointing at the same content.
#pragma once

#include <cstdint>
#include <optional>

namespace plinket::terminal {

struct PageNode;

struct Pin {
  PageNode* node = nullptr;
  uint16_t y = 0;
  uint16_t x = 0;
  // The rows this pin named were dropped; it now names row 0, column 0 of
  // a surviving page.
  bool garbage = false;

  friend bool operator==(const Pin&, const Pin&) = default;
};

enum class PinMoveKind : uint8_t { offset, overflow };

// Where a move ended; for an overflow (the list ended first), the rows that
// could not be moved.
struct PinMove {
  Pin pin;
  PinMoveKind kind = PinMoveKind::offset;
  uint64_t leftover = 0;
};

// Moves n rows down (or up) across pages, keeping the column where the page
// has it and clamping it to a narrower page's last column. Walks whole pages
// by their row counts; never restores a compressed page.
PinMove pin_down_overflow(Pin pin, uint64_t n);
PinMove pin_up_overflow(Pin pin, uint64_t n);

// The next cell in reading order, across rows and pages; none after the
// last cell of the list.
std::optional<Pin> pin_right_wrap(Pin pin);

// top <= pin <= bottom in list order, both ends included.
bool pin_is_between(Pin pin, Pin top, Pin bottom);

}  // namespace plinket::terminal
