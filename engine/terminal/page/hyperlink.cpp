/*
 * Stores hyperlinks once per page and ties cells to them by id. An insert first puts the URI and
 * id bytes into string storage, then offers the entry to the reference-counted set, which hashes
 * and compares entries through those bytes. Cells reach the id through a map keyed by cell offset,
 * and each map entry stands for one reference, so the map, the cell's bit and the count must
 * change together.
 */
#include "engine/terminal/page/hyperlink.h"

#include <cstring>

#include "engine/terminal/containers/wyhash.h"

namespace plinket::terminal {

namespace {

void hash_length(Wyhash& hasher, uint64_t length) { wyhash_update(hasher, &length, 8); }

}  // namespace

std::string_view hyperlink_entry_uri(const HyperlinkEntry& entry, const uint8_t* block) {
  if (entry.uri_length == 0) return {};
  return {reinterpret_cast<const char*>(block + entry.uri_offset), entry.uri_length};
}

std::string_view hyperlink_entry_explicit_id(const HyperlinkEntry& entry, const uint8_t* block) {
  if (entry.kind != HyperlinkKind::explicit_id || entry.id == 0) return {};
  return {reinterpret_cast<const char*>(block + entry.id_offset), entry.id};
}

// Must agree with hyperlink_entry_equal: whatever makes two entries equal goes in here, and
// nothing else. Offsets are left out, since equal links may lie at different places or in
// different pages. The kind byte keeps implicit 7 apart from the explicit id "7".
uint64_t hyperlink_entry_hash(const HyperlinkEntry& entry, const uint8_t* block) {
  Wyhash hasher;
  uint8_t kind = static_cast<uint8_t>(entry.kind);
  wyhash_update(hasher, &kind, 1);
  if (entry.kind == HyperlinkKind::implicit_id) {
    uint32_t number = static_cast<uint32_t>(entry.id);
    wyhash_update(hasher, &number, 4);
  } else {
    std::string_view id = hyperlink_entry_explicit_id(entry, block);
    wyhash_update(hasher, id.data(), id.size());
    // The length marks where the id ends, so id "ab" with URI "c" does not feed the same bytes as
    // id "a" with URI "bc".
    hash_length(hasher, entry.id);
  }
  std::string_view uri = hyperlink_entry_uri(entry, block);
  wyhash_update(hasher, uri.data(), uri.size());
  hash_length(hasher, entry.uri_length);
  return wyhash_final(hasher);
}

bool hyperlink_entry_equal(const HyperlinkEntry& a, const uint8_t* a_block, const HyperlinkEntry& b,
                           const uint8_t* b_block) {
  if (a.kind != b.kind) return false;
  if (a.kind == HyperlinkKind::implicit_id) {
    // Only the low 32 bits count, as in the hash; comparing more could make entries with the same
    // hashed number unequal.
    if (static_cast<uint32_t>(a.id) != static_cast<uint32_t>(b.id)) return false;
  } else if (hyperlink_entry_explicit_id(a, a_block) != hyperlink_entry_explicit_id(b, b_block)) {
    return false;
  }
  return hyperlink_entry_uri(a, a_block) == hyperlink_entry_uri(b, b_block);
}

void HyperlinkSetContext::deleted(const HyperlinkEntry& entry) const {
  hyperlink_entry_free_strings(*page, entry);
}

namespace {

Result<uint32_t> string_alloc(Page& page, uint64_t length) {
  // An empty string gets offset 0 without owning a chunk there, so the length has to be checked
  // before an offset is used or freed.
  if (length == 0) return uint32_t{0};
  // A string of 33 bytes takes 2 chunks of 32.
  uint64_t chunks = (length + kStringChunkBytes - 1) / kStringChunkBytes;
  page.written_regions |= kPageLinksWritten;
  return bitmap_allocator_alloc(page.string_alloc, page_block(page), kStringChunkBytes, chunks);
}

}  // namespace

Result<uint32_t> page_string_store(Page& page, std::string_view bytes) {
  Result<uint32_t> offset = string_alloc(page, bytes.size());
  if (!offset || bytes.empty()) return offset;
  std::memcpy(page_block(page) + *offset, bytes.data(), bytes.size());
  return offset;
}

void page_string_free(Page& page, uint32_t offset, uint64_t length) {
  if (length == 0) return;
  bitmap_allocator_free(page.string_alloc, page_block(page), kStringChunkBytes, offset, length);
}

void hyperlink_entry_free_strings(Page& page, const HyperlinkEntry& entry) {
  // For an implicit entry `id` is a number, not a length, and must never reach the string storage
  // as one.
  if (entry.kind == HyperlinkKind::explicit_id) page_string_free(page, entry.id_offset, entry.id);
  page_string_free(page, entry.uri_offset, entry.uri_length);
}

// Tries the real allocations, URI first as when storing, because a count of free chunks would not
// show whether they lie in one run. No bytes are written to the chunks.
bool page_hyperlink_strings_fit(Page& page, const HyperlinkEntry& entry) {
  uint64_t id_length = entry.kind == HyperlinkKind::explicit_id ? entry.id : 0;
  Result<uint32_t> uri = string_alloc(page, entry.uri_length);
  if (!uri) return false;
  Result<uint32_t> id = string_alloc(page, id_length);
  // Released before the id's result is looked at, so both outcomes give the URI's chunks back.
  page_string_free(page, *uri, entry.uri_length);
  if (!id) return false;
  page_string_free(page, *id, id_length);
  return true;
}

Result<HyperlinkEntry> hyperlink_entry_copy_into(Page& page, const HyperlinkEntry& entry,
                                                 const uint8_t* source) {
  // Kind, number and lengths carry over; the offsets of stored strings are replaced, since they
  // only hold within one page's block.
  HyperlinkEntry copy = entry;
  Result<uint32_t> uri = page_string_store(page, hyperlink_entry_uri(entry, source));
  if (!uri) return fail(Error::OutOfMemory);
  copy.uri_offset = *uri;
  if (entry.kind == HyperlinkKind::explicit_id) {
    Result<uint32_t> id = page_string_store(page, hyperlink_entry_explicit_id(entry, source));
    if (!id) {
      page_string_free(page, copy.uri_offset, copy.uri_length);
      return fail(Error::OutOfMemory);
    }
    copy.id_offset = *id;
  }
  return copy;
}

Result<uint16_t> page_insert_hyperlink(Page& page, const Hyperlink& link) {
  HyperlinkEntry offered;
  offered.kind = link.kind;
  offered.uri_length = link.uri.size();
  offered.id = link.kind == HyperlinkKind::implicit_id ? link.implicit_id : link.explicit_id.size();
  // The strings must be in the page before the set is asked, because the context reads the offered
  // entry from this page's block.
  Result<uint32_t> uri = page_string_store(page, link.uri);
  if (!uri) return fail(Error::StringsOutOfMemory);
  offered.uri_offset = *uri;
  if (link.kind == HyperlinkKind::explicit_id) {
    Result<uint32_t> id = page_string_store(page, link.explicit_id);
    if (!id) {
      page_string_free(page, offered.uri_offset, offered.uri_length);
      return fail(Error::StringsOutOfMemory);
    }
    offered.id_offset = *id;
  }
  HyperlinkSetContext ctx{&page, page_block(page)};
  page.written_regions |= kPageLinksWritten;
  // Strings are freed below only on failure. When an equal link is already held, dropping the
  // offered copy is left to the set, through the context's `deleted`.
  Result<uint16_t> id = ref_counted_set_add<HyperlinkItem>(page.hyperlink_set, page_block(page), offered, ctx);
  if (!id) {
    hyperlink_entry_free_strings(page, offered);
    // A set that needs a rehash is reported apart from one that is full, so that the caller can
    // react differently.
    return fail(id.error() == Error::NeedsRehash ? Error::SetNeedsRehash : Error::SetOutOfMemory);
  }
  return id;
}

std::optional<uint16_t> page_lookup_hyperlink(const Page& page, const Cell& cell) {
  const uint16_t* id = offset_map_get<uint16_t>(page.hyperlink_map, page_block(page), page_cell_offset(page, cell));
  if (id == nullptr) return std::nullopt;
  return *id;
}

void page_clear_hyperlink(Page& page, Cell& cell) {
  uint32_t key = page_cell_offset(page, cell);
  const uint16_t* id = offset_map_get<uint16_t>(page.hyperlink_map, page_block(page), key);
  if (id == nullptr) return;
  // The pointer leads into the map, so the id is copied before the entry goes away. The row's flag
  // is not cleared, as other cells may have links.
  uint16_t held = *id;
  offset_map_remove(page.hyperlink_map, page_block(page), key, sizeof(uint16_t));
  page_hyperlink_release(page, held);
  cell.hyperlink = 0;
}

Result<void> page_set_hyperlink(Page& page, Row& row, Cell& cell, uint16_t id) {
  page.written_regions |= kPageLinksWritten;
  Result<OffsetMapPut> put =
      offset_map_get_or_put(page.hyperlink_map, page_block(page), page_cell_offset(page, cell));
  if (!put) return fail(Error::HyperlinkMapOutOfMemory);
  uint16_t* value = offset_map_value<uint16_t>(page.hyperlink_map, page_block(page), put->slot);
  // A new slot holds no id yet, so `existed` is tested before the value is read. Setting the same
  // id again takes no second reference, and a full map has already returned before any count
  // changed.
  if (!put->existed || *value != id) {
    page_hyperlink_use(page, id);
    if (put->existed) page_hyperlink_release(page, *value);
    *value = id;
  }
  cell.hyperlink = 1;
  row.hyperlink = 1;
  return {};
}

// The entry's offsets are relative to this page's block, and the reference points into that block.
const HyperlinkEntry& page_hyperlink_entry(const Page& page, uint16_t id) {
  return ref_counted_set_item<HyperlinkItem>(page.hyperlink_set, page_block(page), id).value;
}

uint16_t page_hyperlink_refs(const Page& page, uint16_t id) {
  return ref_counted_set_item<HyperlinkItem>(page.hyperlink_set, page_block(page), id).meta.ref_count;
}

void page_hyperlink_use(Page& page, uint16_t id) {
  ref_counted_set_use<HyperlinkItem>(page.hyperlink_set, page_block(page), id);
}

// No context is passed here, so this call does not free the entry's strings through `deleted`.
void page_hyperlink_release(Page& page, uint16_t id) {
  ref_counted_set_release<HyperlinkItem>(page.hyperlink_set, page_block(page), id);
}

}  // namespace plinket::terminal
