#include "engine/config/values/mouse_scroll_multiplier.h"

#include "engine/config/values/comma_split.h"
#include "engine/config/values/keyed_element.h"
#include "engine/config/values/parse_float.h"

namespace plinket::config {

namespace {

Result<void> apply_element(MouseScrollMultiplier& multiplier, const Allocator& arena, std::string_view element) {
  auto keyed = keyed_element_read(arena, element);
  if (!keyed) return fail(keyed.error());
  double* target = nullptr;
  double reset = 0;
  if (keyed->key == "precision") {
    target = &multiplier.precision, reset = MouseScrollMultiplier{}.precision;
  } else if (keyed->key == "discrete") {
    target = &multiplier.discrete, reset = MouseScrollMultiplier{}.discrete;
  } else {
    return fail(Error::InvalidValue);
  }
  if (keyed->value.empty()) {
    *target = reset;
    return {};
  }
  auto number = parse_float<double>(keyed->value);
  if (!number) return fail(Error::InvalidValue);
  *target = *number;
  return {};
}

}  // namespace

Result<void> parse_mouse_scroll_multiplier(MouseScrollMultiplier& field, const Allocator& arena, ValueText value) {
  if (!value) return fail(Error::ValueRequired);
  MouseScrollMultiplier multiplier = field;
  CommaSplitIterator elements{*value};
  bool fallback = false;
  // Every element is read even after a bad one: an error of the list itself
  // still ends the value without the fallback.
  while (true) {
    auto element = comma_split_next(elements);
    if (!element) return fail(element.error());
    if (!*element) break;
    if (fallback) continue;
    auto applied = apply_element(multiplier, arena, **element);
    if (applied) continue;
    if (applied.error() != Error::InvalidValue) return applied;
    fallback = true;
  }
  if (fallback) {
    auto both = parse_float<double>(*value);
    if (!both) return fail(Error::InvalidValue);
    multiplier = MouseScrollMultiplier{*both, *both};
  }
  field = multiplier;
  return {};
}

}  // namespace plinket::config
