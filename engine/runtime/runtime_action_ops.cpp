#include "engine/runtime/runtime_action_ops.h"

#include <cstring>

#include "engine/runtime/surface.h"

namespace plinket::runtime {

namespace {

template <class Payload>
bool perform(EmbeddedApp& app, ActionTarget target, plinket_action_tag_e tag, const Payload& payload) {
  static_assert(sizeof(Payload) <= sizeof(plinket_action_u));
  Action action(tag);
  std::memcpy(&action.plain, &payload, sizeof payload);
  return runtime_perform_action(app, target, action);
}

}  // namespace

bool runtime_perform_simple(EmbeddedApp& app, ActionTarget target, plinket_action_tag_e tag) {
  return runtime_perform_action(app, target, Action(tag));
}

bool runtime_perform_close_tab(EmbeddedApp& app, ActionTarget target, uint32_t mode) {
  return perform(app, target, PLINKET_ACTION_CLOSE_TAB, mode);
}

bool runtime_perform_move_tab(EmbeddedApp& app, ActionTarget target, int64_t amount) {
  return perform(app, target, PLINKET_ACTION_MOVE_TAB, amount);
}

bool runtime_perform_new_split(EmbeddedApp& app, ActionTarget target, plinket_action_split_direction_e direction) {
  return perform(app, target, PLINKET_ACTION_NEW_SPLIT, direction);
}

bool runtime_perform_goto_split(EmbeddedApp& app, ActionTarget target, plinket_action_goto_split_e direction) {
  return perform(app, target, PLINKET_ACTION_GOTO_SPLIT, direction);
}

bool runtime_perform_goto_window(EmbeddedApp& app, ActionTarget target, uint32_t window) {
  return perform(app, target, PLINKET_ACTION_GOTO_WINDOW, window);
}

bool runtime_perform_resize_split(EmbeddedApp& app, ActionTarget target, uint16_t amount,
                                  plinket_action_resize_split_direction_e direction) {
  Action action(PLINKET_ACTION_RESIZE_SPLIT);
  action.plain.resize_split.amount = amount;
  action.plain.resize_split.direction = direction;
  return runtime_perform_action(app, target, action);
}

bool runtime_perform_readonly(EmbeddedApp& app, ActionTarget target, bool readonly) {
  return perform(app, target, PLINKET_ACTION_READONLY, uint32_t{readonly ? 1u : 0u});
}

bool runtime_perform_toggle_fullscreen(EmbeddedApp& app, ActionTarget target, uint32_t mode) {
  return perform(app, target, PLINKET_ACTION_TOGGLE_FULLSCREEN, mode);
}

bool runtime_perform_float_window(EmbeddedApp& app, ActionTarget target) {
  return perform(app, target, PLINKET_ACTION_FLOAT_WINDOW, PLINKET_FLAG_TOGGLE);
}

bool runtime_perform_secure_input(EmbeddedApp& app, ActionTarget target, plinket_action_flag_e mode) {
  return perform(app, target, PLINKET_ACTION_SECURE_INPUT, mode);
}

bool runtime_perform_inspector(EmbeddedApp& app, ActionTarget target, plinket_action_inspector_e mode) {
  return perform(app, target, PLINKET_ACTION_INSPECTOR, mode);
}

bool runtime_perform_key_table(EmbeddedApp& app, ActionTarget target, plinket_action_key_table_tag_e kind,
                               std::string_view name) {
  Action action(PLINKET_ACTION_KEY_TABLE);
  action.key_table = KeyTablePayload{kind, name};
  return runtime_perform_action(app, target, action);
}

bool runtime_perform_goto_tab(EmbeddedApp& app, ActionTarget target, int32_t tab) {
  return perform(app, target, PLINKET_ACTION_GOTO_TAB, tab);
}

bool surface_deactivate_all_key_tables(Surface& surface) {
  KeyTableStack& tables = surface.keys.tables;
  if (tables.len == 0) return false;
  surface.allocator.free(tables.items, tables.capacity * sizeof(KeyTableEntry), alignof(KeyTableEntry));
  tables = KeyTableStack{};
  runtime_perform_key_table(*surface.app, ActionTarget{&surface}, PLINKET_KEY_TABLE_DEACTIVATE_ALL, {});
  return true;
}

}  // namespace plinket::runtime
