// The binding actions a surface hands to the host as they are: tabs,
// splits, windows, the inspector, title prompts and the toggles of the
// window. The host's answer is whether the binding was performed.
#pragma once

#include <optional>
#include <span>

#include "engine/input/action.h"
#include "engine/plinket.h"

namespace plinket::runtime {

struct Surface;

// A binding kind the host gets as the action of this tag.
struct BindingActionTag {
  input::BindingActionKind kind;
  plinket_action_tag_e tag;
};

std::optional<plinket_action_tag_e> binding_action_tag(std::span<const BindingActionTag> table,
                                                       input::BindingActionKind kind);

// `auto` splits along the longer side: right when wider than tall.
plinket_action_split_direction_e split_direction_for_surface(const Surface& surface,
                                                             input::SplitDirection direction);

// The host's answer; none when the kind is not one the host performs alone.
std::optional<bool> surface_action_to_host(Surface& surface, const input::BindingAction& action);

}  // namespace plinket::runtime
