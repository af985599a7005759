/*
 * Appends an arena copy of each non-empty value, clearing the list first when the flag asks for
 * it.
 */
#include "engine/config/values/repeatable_string.h"

#include "engine/config/values/text_copy.h"

namespace plinket::config {

Result<void> parse_repeatable_string(RepeatableString& field, const Allocator& arena, ValueText text) {
  if (!text) return fail(Error::ValueRequired);
  if (text->empty()) {
    list_clear(field.list);
    return {};
  }
  // An empty value returns above without lowering the flag.
  if (field.replace_on_next) {
    list_clear(field.list);
    field.replace_on_next = false;
  }
  auto copy = text_copy(arena, *text);
  if (!copy) return fail(copy.error());
  return list_append(field.list, arena, *copy);
}

}  // namespace plinket::config
