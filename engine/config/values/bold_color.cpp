#include "engine/config/values/bold_color.h"

namespace plinket::config {

Result<BoldColor> parse_bold_color(ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  if (*text == "bright") return BoldColor{BoldColorKind::bright, {}};
  auto rgb = color_parse(*text);
  if (!rgb) return fail(Error::InvalidValue);
  return BoldColor{BoldColorKind::color, *rgb};
}

}  // namespace plinket::config
