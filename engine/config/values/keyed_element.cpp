#include "engine/config/values/keyed_element.h"

#include "engine/config/values/quoted_string.h"
#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<KeyedElement> keyed_element_read(const Allocator& arena, std::string_view element) {
  size_t colon = element.find(':');
  if (colon == std::string_view::npos) return fail(Error::InvalidValue);
  std::string_view key = text_trim_blanks(element.substr(0, colon));
  std::string_view value = text_trim_blanks(element.substr(colon + 1));
  bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  auto copy = quoted ? parse_quoted_string_copy(arena, value) : text_copy(arena, value);
  if (!copy) return fail(copy.error());
  return KeyedElement{key, *copy};
}

}  // namespace plinket::config
