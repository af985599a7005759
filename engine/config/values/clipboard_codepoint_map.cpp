#include "engine/config/values/clipboard_codepoint_map.h"

#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"
#include "engine/config/values/utf8.h"

namespace plinket::config {

namespace {

Result<ClipboardReplacement> read_replacement(const Allocator& arena, std::string_view text) {
  if (text.size() >= 2 && text.starts_with("U+")) {
    auto codepoint = codepoint_hex_parse(text.substr(2));
    if (!codepoint) return fail(Error::InvalidValue);
    return ClipboardReplacement{ClipboardReplacementKind::codepoint, *codepoint, {}};
  }
  if (!utf8_valid(text)) return fail(Error::InvalidValue);
  auto copy = text_copy_bytes(arena, text);
  if (!copy) return fail(copy.error());
  return ClipboardReplacement{ClipboardReplacementKind::text, 0, *copy};
}

}  // namespace

Result<void> parse_clipboard_codepoint_map(ClipboardCodepointMap& map, const Allocator& arena, ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  size_t equals = text->find('=');
  if (equals == std::string_view::npos) return fail(Error::InvalidValue);
  auto replacement = read_replacement(arena, text_trim_blanks(text->substr(equals + 1)));
  if (!replacement) return fail(replacement.error());
  return codepoint_ranges_append(map, arena, text_trim_blanks(text->substr(0, equals)), [&](CodepointRange range) {
    return ClipboardCodepointEntry{range, *replacement};
  });
}

}  // namespace plinket::config
