#include "engine/config/values/input.h"

#include "engine/config/values/string_literal.h"
#include "engine/config/values/text_copy.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {

Result<void> parse_input_entry(InputList& list, const Allocator& arena, ValueText value) {
  if (!value) return fail(Error::ValueRequired);
  std::string_view text = *value;
  if (text.empty()) {
    list_clear(list);
    return {};
  }
  if (auto checked = string_literal_check(text); !checked) return checked;
  InputEntry entry{InputKind::raw, text};
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    std::string_view prefix = text_trim_blanks(text.substr(0, colon));
    if (prefix == "raw") entry = InputEntry{InputKind::raw, text.substr(colon + 1)};
    if (prefix == "path") entry = InputEntry{InputKind::path, text.substr(colon + 1)};
  }
  auto copy = text_copy(arena, entry.text);
  if (!copy) return fail(copy.error());
  entry.text = *copy;
  return list_append(list, arena, entry);
}

}  // namespace plinket::config
