#include "engine/config/values/font_style.h"

#include "engine/config/values/text_copy.h"

namespace plinket::config {

Result<FontStyle> parse_font_style(const Allocator& arena, ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  if (*text == "default") return FontStyle{FontStyleKind::default_, {}};
  if (*text == "false") return FontStyle{FontStyleKind::disabled, {}};
  auto name = text_copy(arena, *text);
  if (!name) return fail(name.error());
  return FontStyle{FontStyleKind::named, *name};
}

}  // namespace plinket::config
