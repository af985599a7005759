// One keybind value applied to a binding set: optional prefixes ("all:",
// "global:", "unconsumed:", "performable:"), a trigger sequence joined by
// ">", "=" and an action, or "chain=" and an action that extends the
// binding made just before. The whole value is checked before the set is
// touched, so a value with a bad step changes nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/input/action.h"
#include "engine/input/binding_set.h"

namespace plinket::input {

// The reader of one value's sequence; rewound by setting `cursor` to 0.
// `text` refers into the value.
struct BindingSequence {
  std::string_view text;
  size_t cursor = 0;
  BindingAction action;
  BindingFlags flags = kBindingConsumed;
  bool chain = false;
};

// The next element, none when the sequence is exhausted, or InvalidFormat
// (an empty step, a bad trigger, a leader step of an all or global value).
Result<std::optional<BindingElement>> binding_sequence_next(BindingSequence& sequence);

// InvalidFormat, InvalidAction or OutOfMemory. The value must outlive the
// set: actions keep references into it.
Result<void> binding_parse(BindingSet& set, const Allocator& allocator, std::string_view value);

}  // namespace plinket::input
