// Hyperlinks inside a page: the 40-byte entries of the page's hyperlink set
// (their id and URI bytes in the page's string storage), the hyperlink map
// from a cell to its hyperlink id, and the operations that keep cells, map
// and reference counts in step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/containers/ref_counted_set.h"

namespace plinket::terminal {

// `explicit_id` and `implicit_id` stand for the kinds `explicit`
// (an id the program gave) and `implicit` (a number the terminal assigned).
enum class HyperlinkKind : uint8_t { explicit_id = 0, implicit_id = 1 };

// A hyperlink as the cursor holds it, with its bytes outside any page.
struct Hyperlink {
  HyperlinkKind kind = HyperlinkKind::implicit_id;
  uint32_t implicit_id = 0;
  std::string_view explicit_id;
  std::string_view uri;
};

// The stored form. Offsets are from the start of the page block that holds
// the bytes; an implicit entry keeps its number in the low half of `id`.
struct HyperlinkEntry {
  uint64_t id = 0;  // explicit: the id's length in bytes; implicit: the number
  uint32_t id_offset = 0;
  uint32_t zero0 = 0;
  HyperlinkKind kind = HyperlinkKind::explicit_id;
  uint8_t zero1[7] = {};
  uint64_t uri_length = 0;
  uint32_t uri_offset = 0;
  uint32_t zero2 = 0;
};
static_assert(sizeof(HyperlinkEntry) == 40);

struct HyperlinkItem {
  using Value = HyperlinkEntry;
  HyperlinkEntry value;
  SetItemMeta meta;
  uint8_t zero[2];
};
static_assert(sizeof(HyperlinkItem) == kHyperlinkItemBytes);
static_assert(offsetof(HyperlinkItem, meta) == 40);

std::string_view hyperlink_entry_uri(const HyperlinkEntry& entry, const uint8_t* block);
std::string_view hyperlink_entry_explicit_id(const HyperlinkEntry& entry, const uint8_t* block);

uint64_t hyperlink_entry_hash(const HyperlinkEntry& entry, const uint8_t* block);
bool hyperlink_entry_equal(const HyperlinkEntry& a, const uint8_t* a_block, const HyperlinkEntry& b,
                           const uint8_t* b_block);

// Set context: stored entries are read from the set's page, the offered one
// from `offered` (the same page, or the page a row is copied from).
// Dropping an entry frees its strings in the set's page.
struct HyperlinkSetContext {
  Page* page = nullptr;
  const uint8_t* offered = nullptr;

  uint64_t hash(const HyperlinkEntry& entry) const { return hyperlink_entry_hash(entry, offered); }
  bool equal(const HyperlinkEntry& stored, const HyperlinkEntry& offered_entry) const {
    return hyperlink_entry_equal(stored, page_block(*page), offered_entry, offered);
  }
  void deleted(const HyperlinkEntry& entry) const;
};

// String storage: `length` bytes in ceil(length / 32) chunks; length 0
// takes nothing. OutOfMemory when no run is free.
Result<uint32_t> page_string_store(Page& page, std::string_view bytes);
void page_string_free(Page& page, uint32_t offset, uint64_t length);

void hyperlink_entry_free_strings(Page& page, const HyperlinkEntry& entry);

// Whether the page's string storage can take the entry's URI and id at the
// same time; the page is as it was afterwards.
bool page_hyperlink_strings_fit(Page& page, const HyperlinkEntry& entry);

// Copies an entry's strings from `source` into the page (URI, then id);
// OutOfMemory with nothing taken when they do not fit.
Result<HyperlinkEntry> hyperlink_entry_copy_into(Page& page, const HyperlinkEntry& entry,
                                                 const uint8_t* source);

// Interns a hyperlink and returns its id with one reference for the caller.
// StringsOutOfMemory, SetOutOfMemory or SetNeedsRehash leave the page as it
// was.
Result<uint16_t> page_insert_hyperlink(Page& page, const Hyperlink& link);

std::optional<uint16_t> page_lookup_hyperlink(const Page& page, const Cell& cell);

// Removes the cell's map entry, releases its reference and clears the bit.
void page_clear_hyperlink(Page& page, Cell& cell);

// Gives the cell hyperlink `id`, taking one reference on it (the reference
// the cell held before is released). HyperlinkMapOutOfMemory when the map is
// full; nothing changes then.
Result<void> page_set_hyperlink(Page& page, Row& row, Cell& cell, uint16_t id);

const HyperlinkEntry& page_hyperlink_entry(const Page& page, uint16_t id);
uint16_t page_hyperlink_refs(const Page& page, uint16_t id);
void page_hyperlink_use(Page& page, uint16_t id);
void page_hyperlink_release(Page& page, uint16_t id);

}  // namespace plinket::terminal
