// The small operations through which a surface's binding actions reach the
// host, one action each. Each answers whether the host performed it; none
// fails.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/runtime/runtime_action.h"

namespace plinket::runtime {

// The actions without payload: new_tab, move_tab_to_new_window,
// equalize_splits, toggle_split_zoom, reset_window_size, toggle_maximize,
// toggle_window_decorations, toggle_tab_overview, toggle_command_palette,
// toggle_background_opacity, show_on_screen_keyboard, close_window.
bool runtime_perform_simple(EmbeddedApp& app, ActionTarget target, plinket_action_tag_e tag);

bool runtime_perform_close_tab(EmbeddedApp& app, ActionTarget target, uint32_t mode);
bool runtime_perform_move_tab(EmbeddedApp& app, ActionTarget target, int64_t amount);
bool runtime_perform_new_split(EmbeddedApp& app, ActionTarget target, plinket_action_split_direction_e direction);
bool runtime_perform_goto_split(EmbeddedApp& app, ActionTarget target, plinket_action_goto_split_e direction);
bool runtime_perform_goto_window(EmbeddedApp& app, ActionTarget target, uint32_t window);
bool runtime_perform_resize_split(EmbeddedApp& app, ActionTarget target, uint16_t amount,
                                  plinket_action_resize_split_direction_e direction);
bool runtime_perform_readonly(EmbeddedApp& app, ActionTarget target, bool readonly);
bool runtime_perform_toggle_fullscreen(EmbeddedApp& app, ActionTarget target, uint32_t mode);
// Always a toggle.
bool runtime_perform_float_window(EmbeddedApp& app, ActionTarget target);
bool runtime_perform_secure_input(EmbeddedApp& app, ActionTarget target, plinket_action_flag_e mode);
bool runtime_perform_inspector(EmbeddedApp& app, ActionTarget target, plinket_action_inspector_e mode);
bool runtime_perform_key_table(EmbeddedApp& app, ActionTarget target, plinket_action_key_table_tag_e kind,
                               std::string_view name);
// The tab from 1, or PLINKET_GOTO_TAB_PREVIOUS, _NEXT, _LAST.
bool runtime_perform_goto_tab(EmbeddedApp& app, ActionTarget target, int32_t tab);

// Empties the surface's active key tables and tells the host; performed
// whenever a table was active, whatever the host answers.
bool surface_deactivate_all_key_tables(Surface& surface);

}  // namespace plinket::runtime
