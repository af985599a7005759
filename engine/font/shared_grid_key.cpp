/*
 * Builds, hashes and frees the key that stands for one set of font settings. Building copies the
 * texts, variations, descriptors, codepoint map and metric modifiers out of the config into an
 * arena owned by the key, then hashes the finished copy. A failed copy gives up the whole arena,
 * so the copying helpers only report failure and release nothing themselves. Values are hashed
 * field by field, with list lengths ahead of the items, because pointers would differ between
 * equal settings.
 */
#include "engine/font/shared_grid_key.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/terminal/containers/wyhash.h"

namespace plinket::font {

namespace {

// Must follow the numeric order of the enum, since a style's descriptors start where those of the
// style numbered one lower end.
constexpr std::array<FaceStyle, kFaceStyleCount> kStyles{FaceStyle::regular, FaceStyle::bold, FaceStyle::italic,
                                                          FaceStyle::bold_italic};

// NUL-terminated in the arena.
bool copy_text(std::string_view& text, Allocator arena) {
  // The extra byte also keeps the request above zero for an empty text, so null can only mean
  // failure.
  auto* copy = static_cast<char*>(arena.alloc(text.size() + 1, 1));
  if (copy == nullptr) return false;
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  text = {copy, text.size()};
  return true;
}

template <typename T>
bool copy_span(std::span<const T>& items, Allocator arena) {
  // `alloc_array` reports failure with an empty span, so an empty input has to return before that
  // test.
  if (items.empty()) return true;
  std::span<T> copy = arena.alloc_array<T>(items.size());
  if (copy.empty()) return false;
  std::copy(items.begin(), items.end(), copy.begin());
  items = copy;
  return true;
}

// A named style is searched by its name and leaves the bold and italic flags at their defaults;
// otherwise the flags come from `style`. The query borrows the texts and spans it is given.
DiscoveryQuery descriptor_for(FaceStyle style, std::string_view family, const config::FontStyle& font_style,
                              std::span<const FontVariation> variations, DesiredSize size) {
  DiscoveryQuery query{.family = family, .variations = variations, .size = size.points};
  if (font_style.kind == config::FontStyleKind::named) {
    query.style = font_style.name;
    return query;
  }
  query.bold = style == FaceStyle::bold || style == FaceStyle::bold_italic;
  query.italic = style == FaceStyle::italic || style == FaceStyle::bold_italic;
  return query;
}

// Needs `key.font_size` set beforehand, because each descriptor records its points. A failure
// leaves the key half filled, and the caller frees the arena.
Result<void> fill(GridKey& key, Allocator arena, const DerivedFontConfig& config) {
  size_t count = 0;
  for (const auto& families : config.families) count += families.size();
  std::span<DiscoveryQuery> descriptors = arena.alloc_array<DiscoveryQuery>(count);
  // With no families at all an empty span is the expected result, not a failure.
  if (count != 0 && descriptors.empty()) return fail(Error::OutOfMemory);
  size_t at = 0;
  for (FaceStyle style : kStyles) {
    const size_t s = static_cast<size_t>(style);
    key.variations[s] = config.variations[s];
    // A local copy, so that `copy_text` redirects this name to the arena and leaves the config's
    // own view alone.
    config::FontStyle font_style = config.styles[s];
    // Has to come before the descriptors are built: they take this span, which must by then point
    // into the arena and not into the config.
    if (!copy_span(key.variations[s], arena)) return fail(Error::OutOfMemory);
    if (font_style.kind == config::FontStyleKind::named && !copy_text(font_style.name, arena)) {
      return fail(Error::OutOfMemory);
    }
    for (std::string_view family : config.families[s]) {
      if (!copy_text(family, arena)) return fail(Error::OutOfMemory);
      new (&descriptors[at++]) DiscoveryQuery(descriptor_for(style, family, font_style, key.variations[s], key.font_size));
    }
    key.style_ends[s] = at;
    // Regular stays enabled even when its font style says disabled.
    key.styles_enabled[s] = style == FaceStyle::regular || font_style.kind != config::FontStyleKind::disabled;
  }
  key.descriptors = descriptors;
  Result<CodepointMap> map = codepoint_map_clone(config.codepoint_map, arena);
  if (!map) return fail(map.error());
  key.codepoint_map = *map;
  auto* modifiers = arena.create<MetricModifierSet>(config.metric_modifiers);
  if (modifiers == nullptr) return fail(Error::OutOfMemory);
  key.metric_modifiers = modifiers;
  key.synthetic_styles = config.synthetic_styles;
  return {};
}

template <typename T>
void feed(terminal::Wyhash& hasher, T value) {
  terminal::wyhash_update(hasher, &value, sizeof(value));
}

// Three bytes hold any codepoint up to 0x10FFFF. For example 0x1F600 is fed as 00, F6, 01.
void feed_codepoint(terminal::Wyhash& hasher, uint32_t codepoint) {
  const uint8_t bytes[3] = {static_cast<uint8_t>(codepoint), static_cast<uint8_t>(codepoint >> 8),
                            static_cast<uint8_t>(codepoint >> 16)};
  terminal::wyhash_update(hasher, bytes, 3);
}

// Unset metrics are skipped, so each set one is preceded by its index, and the count marks where
// the list ends.
void feed_modifiers(terminal::Wyhash& hasher, const MetricModifierSet& modifiers) {
  const auto count = static_cast<uint32_t>(std::count_if(modifiers.begin(), modifiers.end(), [](const auto& m) {
    return m.has_value();
  }));
  feed<uint32_t>(hasher, count);
  for (size_t metric = 0; metric < kMetricCount; ++metric) {
    if (!modifiers[metric]) continue;
    feed<uint8_t>(hasher, static_cast<uint8_t>(metric));
    feed<uint8_t>(hasher, static_cast<uint8_t>(modifiers[metric]->kind));
    if (modifiers[metric]->kind == config::MetricModifierKind::absolute) {
      feed<int32_t>(hasher, modifiers[metric]->absolute);
    } else {
      feed<uint64_t>(hasher, std::bit_cast<uint64_t>(modifiers[metric]->multiplier));
    }
  }
}

}  // namespace

Result<GridKey> shared_grid_key_init(Allocator allocator, const DerivedFontConfig& config, DesiredSize size) {
  GridKey key{.font_size = size};
  key.arena = allocator.create<config::Arena>(config::Arena{.parent = allocator});
  if (key.arena == nullptr) return fail(Error::OutOfMemory);
  if (Result<void> filled = fill(key, config::arena_allocator(*key.arena), config); !filled) {
    // Releases whatever `fill` had copied before it stopped.
    shared_grid_key_deinit(key, allocator);
    return fail(filled.error());
  }
  // Comes last, as the hash reads the fields that `fill` sets.
  key.hash = shared_grid_key_hash(key);
  return key;
}

void shared_grid_key_deinit(GridKey& key, Allocator allocator) {
  // The arena's contents go before the arena object, which was allocated outside itself.
  if (key.arena != nullptr) config::arena_deinit(*key.arena);
  allocator.destroy(key.arena);
  key = {};
}

uint64_t shared_grid_key_hash(const GridKey& key) {
  terminal::Wyhash hasher;
  feed<uint32_t>(hasher, std::bit_cast<uint32_t>(key.font_size.points));
  feed<uint16_t>(hasher, key.font_size.xdpi);
  feed<uint16_t>(hasher, key.font_size.ydpi);
  feed<uint64_t>(hasher, key.descriptors.size());
  for (const DiscoveryQuery& descriptor : key.descriptors) discovery_query_hash_update(hasher, descriptor);
  for (const auto& variations : key.variations) {
    // The length keeps styles apart: without it, one variation under regular and none under bold
    // would feed the same bytes as the reverse.
    feed<uint64_t>(hasher, variations.size());
    for (const FontVariation& v : variations) {
      feed<uint32_t>(hasher, v.id);
      feed<uint64_t>(hasher, std::bit_cast<uint64_t>(v.value));
    }
  }
  feed<uint64_t>(hasher, key.codepoint_map.count);
  for (const config::FontCodepointEntry& entry : key.codepoint_map.span()) {
    feed_codepoint(hasher, entry.range.first);
    feed_codepoint(hasher, entry.range.last);
    discovery_query_hash_update(hasher, discovery_query_from_config(entry.descriptor));
  }
  if (key.metric_modifiers != nullptr) feed_modifiers(hasher, *key.metric_modifiers);
  // Disabled styles and synthetic styles change what the grid draws, so
  // settings that differ in them must not share a grid.
  uint8_t styles = 0;
  // One bit per style: with only italic (2) disabled the byte is 1 | 2 | 8 = 11.
  for (size_t s = 0; s < kFaceStyleCount; ++s) styles |= static_cast<uint8_t>(key.styles_enabled[s] << s);
  feed<uint8_t>(hasher, styles);
  const SyntheticStyles& synthetic = key.synthetic_styles;
  feed<uint8_t>(hasher, static_cast<uint8_t>(synthetic.bold | synthetic.italic << 1 | synthetic.bold_italic << 2));
  return terminal::wyhash_final(hasher);
}

// With 2 regular families, no bold and 1 italic, `style_ends` is 2, 2, 3, 3. Bold then gives
// subspan(2, 0), which is empty, and italic gives subspan(2, 1).
std::span<const DiscoveryQuery> shared_grid_key_descriptors(const GridKey& key, FaceStyle style) {
  const size_t s = static_cast<size_t>(style);
  const size_t begin = s == 0 ? 0 : key.style_ends[s - 1];
  return key.descriptors.subspan(begin, key.style_ends[s] - begin);
}

}  // namespace plinket::font
