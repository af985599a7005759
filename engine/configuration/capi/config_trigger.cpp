// The trigger a configuration's bindings hold for an action, so a host can
// show it beside its own menu item.
#include "engine/base/log.h"
#include "engine/configuration/capi/config_handle.h"
#include "engine/input/action.h"
#include "engine/input/binding_set.h"

extern "C" plinket_input_trigger_s plinket_config_trigger(plinket_config_t handle, const char* action_text,
                                                          uint64_t action_len) {
  using namespace plinket;
  auto action = input::action_parse({action_text, static_cast<size_t>(action_len)});
  if (!action) {
    // Text that names no action is logged, while an action without a binding gives the same
    // all-zero record silently.
    log_error("config", "error finding trigger err={}", action.error());
    return {};
  }
  const input::BindingSet& set = config::config_from_handle(handle).keybind.set;
  // The reverse map leads from an action to its trigger, and the index found is the position in
  // its list of values.
  auto index = input::binding_set_reverse_index_of(set.reverse, *action);
  if (!index) return {};
  const input::Trigger& trigger = terminal::indexed_map_values(set.reverse)[*index];
  bool unicode = trigger.key.tag == input::TriggerKeyTag::unicode;
  // For a unicode key only the low 21 bits are handed out, enough for U+10FFFF; other tags pass
  // their value whole.
  return {static_cast<plinket_input_trigger_tag_e>(trigger.key.tag), unicode ? trigger.key.value & 0x1FFFFF : trigger.key.value,
          trigger.mods};
}
