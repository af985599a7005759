#include "engine/config/values/palette.h"

#include "engine/config/values/parse_int.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<void> parse_palette_entry(Palette& palette, ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  size_t equals = text->find('=');
  if (equals == std::string_view::npos) return fail(Error::InvalidValue);
  auto index = parse_int<uint8_t>(text_trim_blanks(text->substr(0, equals)));
  if (!index) return fail(index.error() == Error::Overflow ? Error::Overflow : Error::InvalidValue);
  auto rgb = color_parse(text->substr(equals + 1));
  if (!rgb) return fail(Error::InvalidValue);
  palette.colors[*index] = *rgb;
  palette.mask.set(*index);
  return {};
}

}  // namespace plinket::config
