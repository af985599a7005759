// The in-page reference-counted set: values interned once per page and named
// by a 16-bit id, with a count of the cells (and cursors) that use them. The
// Robin Hood table of ids and the items live in the page block; this header
// lives in the `Page` record. The set never grows: a full set fails and the
// caller grows the page. Style set and hyperlink set are its two uses.
//
// An item whose count drops to 0 is dead but stays in the table until an
// insertion evicts it, its id is recycled or it is trimmed from the top.
// A count that reaches 0xFFFF saturates: it is never decremented again, so a
// value used by more than 65534 cells of a large page is never freed while
// in use (it is dropped when the page is next copied).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/error.h"

namespace plinket::terminal {

inline constexpr uint16_t kSetSlotNone = 0xFFFF;
inline constexpr uint16_t kSetRefSaturated = 0xFFFF;
inline constexpr uint32_t kSetProbeCounters = 32;

// Stored after each value in the items region.
struct SetItemMeta {
  uint16_t slot;
  uint16_t probe_length;
  uint16_t ref_count;
};

struct SetLayout {
  uint64_t item_capacity = 0;
  uint64_t table_capacity = 0;
  uint64_t table_start = 0;
  uint64_t items_start = 0;
  uint64_t total_size = 0;
  uint16_t table_mask = 0;
};

// table_capacity is 0 (empty region) or a power of two; the items follow the
// table at items_align.
SetLayout ref_counted_set_layout(uint64_t table_capacity, uint64_t item_size, uint64_t items_align);

// Invariants: ids 1 .. next_id - 1 have been handed out; `living` counts the
// items with a count above 0; probe_counts[k] counts table entries whose
// probe length is k, and none reaches 32.
struct RefCountedSetHeader {
  uint64_t living = 0;
  SetLayout layout;
  uint32_t table_offset = 0;
  uint32_t items_offset = 0;
  uint16_t max_probe_length = 0;
  uint16_t probe_counts[kSetProbeCounters] = {};
  uint16_t next_id = 1;
  uint16_t recycle_hint = 1;
};

RefCountedSetHeader ref_counted_set_header(const SetLayout& layout, uint32_t absolute_start);

namespace set_detail {

inline uint16_t* table_of(const RefCountedSetHeader& set, uint8_t* block) {
  return reinterpret_cast<uint16_t*>(block + set.table_offset);
}

template <typename Item>
Item* items_of(const RefCountedSetHeader& set, uint8_t* block) {
  return reinterpret_cast<Item*>(block + set.items_offset);
}

template <typename Item, typename Ctx>
void clear_item(Item& item, Ctx& ctx) {
  ctx.deleted(item.value);
  std::memset(static_cast<void*>(&item), 0, sizeof(Item));
  item.meta.slot = kSetSlotNone;
}

template <typename Item, typename Ctx>
void remove_from_table(RefCountedSetHeader& set, uint8_t* block, uint16_t id, Ctx& ctx) {
  uint16_t* table = table_of(set, block);
  Item* items = items_of<Item>(set, block);
  Item& item = items[id];
  uint16_t slot = item.meta.slot;
  if (slot == kSetSlotNone || slot >= set.layout.table_capacity || table[slot] != id) return;
  --set.probe_counts[item.meta.probe_length];
  clear_item(item, ctx);
  uint16_t mask = set.layout.table_mask;
  uint16_t hole = slot;
  for (uint64_t step = 1; step < set.layout.table_capacity; ++step) {
    uint16_t next = static_cast<uint16_t>((hole + 1) & mask);
    uint16_t next_id = table[next];
    if (next_id == 0) break;
    SetItemMeta& meta = items[next_id].meta;
    if (meta.probe_length == 0) break;
    --set.probe_counts[meta.probe_length];
    --meta.probe_length;
    ++set.probe_counts[meta.probe_length];
    table[hole] = next_id;
    meta.slot = hole;
    hole = next;
  }
  table[hole] = 0;
  while (set.max_probe_length > 0 && set.probe_counts[set.max_probe_length] == 0) {
    --set.max_probe_length;
  }
}

template <typename Item>
uint16_t& ref_of(const RefCountedSetHeader& set, uint8_t* block, uint16_t id) {
  return items_of<Item>(set, block)[id].meta.ref_count;
}

// Robin Hood insertion of a value that is not in the table under the
// proposed id, which no table entry uses. Returns the id given to the value:
// a lower one when a dead item on the way was evicted. Its count is 0.
template <typename Item, typename Ctx>
uint16_t insert(RefCountedSetHeader& set, uint8_t* block, const typename Item::Value& value,
                uint16_t proposed_id, uint64_t hash, Ctx& ctx) {
  uint16_t* table = table_of(set, block);
  Item* items = items_of<Item>(set, block);
  uint16_t mask = set.layout.table_mask;

  uint16_t chosen_id = proposed_id;
  uint16_t new_slot = kSetSlotNone;
  uint16_t new_probe = 0;
  // The carried entry: the new value (id 0 here) or a displaced resident.
  uint16_t carried = 0;
  uint16_t carried_probe = 0;
  uint16_t carried_ref = 0;

  auto place = [&](uint16_t slot) {
    if (carried == 0) {
      table[slot] = proposed_id;
      new_slot = slot;
      new_probe = carried_probe;
    } else {
      table[slot] = carried;
      items[carried].meta.slot = slot;
      items[carried].meta.probe_length = carried_probe;
    }
    ++set.probe_counts[carried_probe];
    if (carried_probe > set.max_probe_length) set.max_probe_length = carried_probe;
  };

  for (uint64_t i = 0; i < set.layout.table_capacity; ++i) {
    uint16_t slot = static_cast<uint16_t>((hash + i) & mask);
    uint16_t resident = table[slot];
    if (resident == 0) {
      place(slot);
      break;
    }
    Item& item = items[resident];
    if (item.meta.ref_count > 0 || item.meta.probe_length > carried_probe) {
      if (item.meta.probe_length < carried_probe ||
          (item.meta.probe_length == carried_probe && item.meta.ref_count < carried_ref)) {
        uint16_t displaced_probe = item.meta.probe_length;
        --set.probe_counts[displaced_probe];
        place(slot);
        carried = resident;
        carried_probe = displaced_probe;
        carried_ref = item.meta.ref_count;
      }
      ++carried_probe;
      continue;
    }
    // A dead item no farther from home than the carried one: evict it.
    --set.probe_counts[item.meta.probe_length];
    clear_item(item, ctx);
    if (resident < chosen_id) chosen_id = resident;
    place(slot);
    break;
  }

  Item& fresh = items[chosen_id];
  std::memset(static_cast<void*>(&fresh), 0, sizeof(Item));
  fresh.value = value;
  fresh.meta.slot = new_slot;
  fresh.meta.probe_length = new_probe;
  fresh.meta.ref_count = 0;
  if (new_slot != kSetSlotNone) table[new_slot] = chosen_id;
  return chosen_id;
}

// add_references on a count above 0, which then never moves the living
// count: only the saturation is left.
inline void add_live_references(uint16_t& ref, uint32_t n) {
  ref = uint16_t(std::min<uint32_t>(uint32_t{ref} + n, kSetRefSaturated));
}

// n more references, or n fewer, on an item's count: saturating, and
// moving the living count, as one at a time would.
inline void add_references(RefCountedSetHeader& set, uint16_t& ref, uint32_t n) {
  if (ref == kSetRefSaturated) return;
  if (ref == 0) ++set.living;
  add_live_references(ref, n);
}

inline void drop_references(RefCountedSetHeader& set, uint16_t& ref, uint64_t n) {
  if (ref == kSetRefSaturated || ref == 0) return;
  ref = n >= ref ? 0 : static_cast<uint16_t>(ref - n);
  if (ref == 0) --set.living;
}

template <typename Item>
void take_reference(RefCountedSetHeader& set, uint8_t* block, uint16_t id) {
  uint16_t& ref = ref_of<Item>(set, block, id);
  if (ref == kSetRefSaturated) return;
  if (ref == 0) ++set.living;
  ++ref;
}

}  // namespace set_detail

template <typename Item>
Item& ref_counted_set_item(const RefCountedSetHeader& set, uint8_t* block, uint16_t id) {
  return set_detail::items_of<Item>(set, block)[id];
}
template <typename Item>
const Item& ref_counted_set_item(const RefCountedSetHeader& set, const uint8_t* block, uint16_t id) {
  return reinterpret_cast<const Item*>(block + set.items_offset)[id];
}

// The id of a live item equal to the value, or 0.
template <typename Item, typename Ctx>
uint16_t ref_counted_set_lookup(const RefCountedSetHeader& set, const uint8_t* block,
                                const typename Item::Value& value, uint64_t hash, const Ctx& ctx) {
  if (set.layout.table_capacity == 0) return 0;
  const auto* table = reinterpret_cast<const uint16_t*>(block + set.table_offset);
  const auto* items = reinterpret_cast<const Item*>(block + set.items_offset);
  for (uint64_t i = 0; i <= set.max_probe_length; ++i) {
    uint16_t id = table[(hash + i) & set.layout.table_mask];
    if (id == 0) return 0;
    const Item& item = items[id];
    if (item.meta.probe_length < i) return 0;
    if (item.meta.probe_length == i && item.meta.ref_count > 0 && ctx.equal(item.value, value)) {
      return id;
    }
  }
  return 0;
}

// One more reference on a live id (saturating).
template <typename Item>
void ref_counted_set_use(RefCountedSetHeader& set, uint8_t* block, uint16_t id) {
  set_detail::take_reference<Item>(set, block, id);
}

// `n` more references on a live id at once (saturating).
template <typename Item>
void ref_counted_set_use_many(RefCountedSetHeader& set, uint8_t* block, uint16_t id, uint64_t n) {
  if (n == 0) return;
  set_detail::add_references(set, set_detail::ref_of<Item>(set, block, id),
                             uint32_t(std::min<uint64_t>(n, kSetRefSaturated)));
}

// Drops n references; a saturated count stays.
template <typename Item>
void ref_counted_set_release(RefCountedSetHeader& set, uint8_t* block, uint16_t id, uint64_t n = 1) {
  set_detail::drop_references(set, set_detail::ref_of<Item>(set, block, id), n);
}

// Adds a value and returns its id with one more reference. OutOfMemory when
// the set is too full, NeedsRehash when no id is left; nothing changes then.
// A value whose equal is live is dropped (ctx.deleted) and the live id used.
template <typename Item, typename Ctx>
Result<uint16_t> ref_counted_set_add(RefCountedSetHeader& set, uint8_t* block,
                                     const typename Item::Value& value, Ctx& ctx) {
  using namespace set_detail;
  Item* items = items_of<Item>(set, block);
  while (set.next_id > 1 && items[set.next_id - 1].meta.ref_count == 0) {
    remove_from_table<Item>(set, block, static_cast<uint16_t>(set.next_id - 1), ctx);
    --set.next_id;
  }
  uint64_t hash = ctx.hash(value);
  if (uint16_t id = ref_counted_set_lookup<Item>(set, block, value, hash, ctx); id != 0) {
    take_reference<Item>(set, block, id);
    ctx.deleted(value);
    return id;
  }
  if (set.probe_counts[kSetProbeCounters - 1] != 0) return fail(Error::OutOfMemory);
  if (set.next_id < set.layout.item_capacity) {
    uint16_t id = insert<Item>(set, block, value, set.next_id, hash, ctx);
    take_reference<Item>(set, block, id);
    if (id == set.next_id) ++set.next_id;
    return id;
  }
  if (set.living >= set.layout.item_capacity * 9 / 10) return fail(Error::OutOfMemory);
  if (set.next_id == 1) return fail(Error::NeedsRehash);
  uint16_t last = static_cast<uint16_t>(set.next_id - 1);
  uint16_t candidate = set.recycle_hint >= 1 && set.recycle_hint <= last ? set.recycle_hint : 1;
  for (uint16_t examined = 0; examined < last; ++examined) {
    if (items[candidate].meta.ref_count == 0) {
      remove_from_table<Item>(set, block, candidate, ctx);
      set.recycle_hint = static_cast<uint16_t>(candidate + 1);
      uint16_t id = insert<Item>(set, block, value, candidate, hash, ctx);
      take_reference<Item>(set, block, id);
      if (id != candidate) set.recycle_hint = candidate;
      return id;
    }
    candidate = candidate == last ? 1 : static_cast<uint16_t>(candidate + 1);
  }
  return fail(Error::NeedsRehash);
}

// Adds a value, keeping the preferred id where it can (values copied from
// another page keep their ids). Returns the id that took the reference.
template <typename Item, typename Ctx>
Result<uint16_t> ref_counted_set_add_preferred(RefCountedSetHeader& set, uint8_t* block,
                                               const typename Item::Value& value, uint16_t preferred, Ctx& ctx) {
  using namespace set_detail;
  if (preferred == 0 || preferred >= set.next_id) return ref_counted_set_add<Item>(set, block, value, ctx);
  Item& item = items_of<Item>(set, block)[preferred];
  if (item.meta.ref_count == 0) {
    uint64_t hash = ctx.hash(value);
    if (uint16_t id = ref_counted_set_lookup<Item>(set, block, value, hash, ctx); id != 0) {
      take_reference<Item>(set, block, id);
      ctx.deleted(value);
      return id;
    }
    if (set.probe_counts[kSetProbeCounters - 1] != 0) return fail(Error::OutOfMemory);
    remove_from_table<Item>(set, block, preferred, ctx);
    uint16_t id = insert<Item>(set, block, value, preferred, hash, ctx);
    take_reference<Item>(set, block, id);
    return id;
  }
  if (ctx.equal(item.value, value)) {
    take_reference<Item>(set, block, preferred);
    ctx.deleted(value);
    return preferred;
  }
  return ref_counted_set_add<Item>(set, block, value, ctx);
}

}  // namespace plinket::terminal
