/*
 * Stores requests in growing shelves and finds each one by arithmetic on its index. Append places
 * items with slot_of and sizes allocations with shelf_size, so the two must agree on the layout.
 * Deinit needs the allocator that was used for appending.
 */
#include "engine/terminal/osc/parsers/osc_color_request.h"

#include <bit>

namespace plinket::terminal {

namespace {

struct Slot {
  size_t shelf;
  size_t offset;
};

// Element i >= 2 lives in shelf floor(log2(i + 2)) - 2.
Slot slot_of(size_t index) {
  // Adding 2 makes each shelf start at a power of two: index 7 gives 9, bit width 4, so shelf 1,
  // offset 1. Below index 2 the shelf subtraction would wrap.
  size_t shifted = index + kOscColorInlineRequests;
  size_t shelf = static_cast<size_t>(std::bit_width(shifted)) - 3;
  return {shelf, shifted - (size_t{1} << (shelf + 2))};
}

size_t shelf_size(size_t shelf) { return size_t{1} << (shelf + 2); }

}  // namespace

Result<OscColorRequest*> osc_color_request_list_append(OscColorRequestList& list,
                                                       const Allocator& alloc,
                                                       const OscColorRequest& request) {
  if (list.len < kOscColorInlineRequests) {
    list.inline_items[list.len] = request;
    return &list.inline_items[list.len++];
  }
  Slot slot = slot_of(list.len);
  if (slot.shelf >= kOscColorShelfSlots) return fail(Error::OutOfMemory);
  // Offset 0 means the previous shelf is full and this one does not exist yet.
  if (slot.offset == 0) {
    if (list.shelves == nullptr) {
      auto table = alloc.alloc_array<OscColorRequest*>(kOscColorShelfSlots);
      if (table.empty()) return fail(Error::OutOfMemory);
      list.shelves = table.data();
    }
    auto shelf = alloc.alloc_array<OscColorRequest>(shelf_size(slot.shelf));
    // A table allocated just above stays in the list; a later append reuses it and deinit frees
    // it.
    if (shelf.empty()) return fail(Error::OutOfMemory);
    list.shelves[slot.shelf] = shelf.data();
    list.shelf_count = static_cast<uint8_t>(slot.shelf + 1);
  }
  OscColorRequest* item = &list.shelves[slot.shelf][slot.offset];
  *item = request;
  ++list.len;
  return item;
}

// Does no bounds check: the index must be below len.
const OscColorRequest& osc_color_request_list_at(const OscColorRequestList& list, size_t index) {
  if (index < kOscColorInlineRequests) return list.inline_items[index];
  Slot slot = slot_of(index);
  return list.shelves[slot.shelf][slot.offset];
}

void osc_color_request_list_deinit(OscColorRequestList& list, const Allocator& alloc) {
  for (size_t shelf = list.shelf_count; shelf-- > 0;) {
    alloc.free_array(std::span<OscColorRequest>(list.shelves[shelf], shelf_size(shelf)));
  }
  if (list.shelves != nullptr) {
    alloc.free_array(std::span<OscColorRequest*>(list.shelves, kOscColorShelfSlots));
  }
  // Clearing the pointers makes a second deinit free nothing.
  list = OscColorRequestList{};
}

}  // namespace plinket::terminal
