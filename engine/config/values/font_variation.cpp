#include "engine/config/values/font_variation.h"

#include "engine/config/values/parse_float.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<void> parse_font_variation(List<FontVariation>& list, const Allocator& arena, ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  size_t equals = text->find('=');
  if (equals == std::string_view::npos) return fail(Error::InvalidValue);
  std::string_view tag = text_trim_blanks(text->substr(0, equals));
  if (tag.size() != 4) return fail(Error::InvalidValue);
  auto value = parse_float<double>(text_trim_blanks(text->substr(equals + 1)));
  if (!value) return fail(Error::InvalidValue);
  uint32_t id = 0;
  for (char c : tag) id = id << 8 | static_cast<uint8_t>(c);
  return list_append(list, arena, FontVariation{*value, id});
}

}  // namespace plinket::config
