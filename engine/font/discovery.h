// Font discovery: a description of a wanted font becomes the installed fonts
// that match it, best first, handed out one at a time as deferred faces
// (known, not yet loaded at a terminal size). Holds no state between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/discovery_query.h"
#include "engine/font/deferred_face.h"
#include "engine/font/face.h"
#include "engine/terminal/containers/wyhash.h"
#include "platform/coretext/font_descriptor.h"

namespace plinket::font {

// Not owned by discovery; `variations` must outlive the iterator and every
// face it yields.
struct DiscoveryQuery {
  std::optional<std::string_view> family;  // UTF-8; absent means any family
  std::optional<std::string_view> style;   // UTF-8, such as "Bold Italic"
  std::span<const FontVariation> variations;
  uint32_t codepoint = 0;  // 0 means none
  float size = 0;          // points; 0 or less means unspecified
  bool bold = false;
  bool italic = false;
  bool monospace = false;
};

// The font side of a configured query; texts and variations are shared.
DiscoveryQuery discovery_query_from_config(const config::DiscoveryQuery& query);

// Two queries are the same query when these are equal.
uint64_t discovery_query_hash(const DiscoveryQuery& query);
// Feeds the query into a hash as discovery_query_hash does.
void discovery_query_hash_update(terminal::Wyhash& hasher, const DiscoveryQuery& query);

// Owns one reference to each descriptor, handed out or not.
struct DiscoveryIterator {
  Allocator allocator = c_allocator();
  std::span<coretext::FontDescriptor*> descriptors;  // best first
  std::span<const FontVariation> variations;
  size_t index = 0;
};

// How well one font matches; a higher packed value is better.
struct DiscoveryScore {
  bool codepoint = false;    // the wanted codepoint has a glyph
  bool monospace = false;    // the font is monospace, whatever was asked
  bool exact_style = false;  // the style name is the first wanted name
  bool italic = false;       // italic as wanted
  bool bold = false;         // bold as wanted
  uint8_t fuzzy_style = 0;   // 255 less the style-name characters no wanted name explains
  uint16_t glyph_count = 0;  // capped at 65535
};

// Bits 28 codepoint, 27 monospace, 26 exact style, 25 italic, 24 bold,
// 16-23 fuzzy style, 0-15 glyph count.
uint32_t discovery_score_packed(const DiscoveryScore& score);

// Errors: OutOfMemory.
Result<DiscoveryIterator> font_discover(Allocator allocator, const DiscoveryQuery& query);
// None when the list is used up. Errors: OutOfMemory, with the index kept.
Result<std::optional<DeferredFace>> discovery_iterator_next(DiscoveryIterator& iterator);
void discovery_iterator_deinit(DiscoveryIterator& iterator);

// All zero when no font can be made from the descriptor.
DiscoveryScore discovery_score(const DiscoveryQuery& query, const coretext::FontDescriptor* descriptor);
// Best first; among equal scores the order is not defined. Each score is
// computed once. Errors: OutOfMemory.
Result<void> discovery_sort_by_score(Allocator allocator, const DiscoveryQuery& query,
                                     std::span<coretext::FontDescriptor*> descriptors);

}  // namespace plinket::font
