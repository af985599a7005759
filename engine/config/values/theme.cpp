#include "engine/config/values/theme.h"

#include "engine/config/values/comma_split.h"
#include "engine/config/values/keyed_element.h"
#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<ConfigTheme> parse_theme(const Allocator& arena, ValueText value) {
  if (!value) return fail(Error::ValueRequired);
  std::string_view text = *value;
  if (text.find(':') == std::string_view::npos) {
    auto name = text_copy(arena, text_trim_blanks(text));
    if (!name) return fail(name.error());
    return ConfigTheme{*name, *name};
  }
  ConfigTheme theme;
  CommaSplitIterator elements{text};
  while (true) {
    auto element = comma_split_next(elements);
    if (!element) return fail(element.error());
    if (!*element) break;
    auto keyed = keyed_element_read(arena, **element);
    if (!keyed) return fail(keyed.error());
    if (keyed->key == "light") {
      theme.light = keyed->value;
    } else if (keyed->key == "dark") {
      theme.dark = keyed->value;
    } else {
      return fail(Error::InvalidValue);
    }
  }
  if (theme.light.data() == nullptr || theme.dark.data() == nullptr) return fail(Error::InvalidValue);
  return theme;
}

}  // namespace plinket::config
