#include "engine/config/values/icon_screen_colors.h"

#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<void> parse_icon_screen_colors(List<Rgb>& list, const Allocator& arena, ValueText value) {
  if (!value || value->empty()) return fail(Error::ValueRequired);
  list_clear(list);
  std::string_view text = *value;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view piece = text.substr(0, comma);
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    if (piece.empty()) continue;
    auto rgb = color_parse(text_trim_blanks(piece));
    if (!rgb || list.count == kIconScreenColorsMax) return fail(Error::InvalidValue);
    if (auto appended = list_append(list, arena, *rgb); !appended) return appended;
  }
  if (list.count == 0) return fail(Error::InvalidValue);
  return {};
}

}  // namespace plinket::config
