/*
 * Translates a surface's binding into the action the host knows and returns the host's answer.
 * Kinds without a payload are looked up in a table first; the rest go through a switch that
 * converts each payload. An empty result means the kind is not handled here, which differs from
 * false, the host's refusal. The surface's app must be set, since it is dereferenced before the
 * kind is looked at.
 */
#include "engine/runtime/actions/surface_action_host.h"

#include <algorithm>

#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

namespace {

using input::BindingActionKind;

// Caps rather than casts: 3000000000 becomes 2147483647, where a plain cast would give a negative
// number. The result shares its parameter with the previous, next and last constants.
int32_t tab_number(uint64_t tab) { return tab > INT32_MAX ? INT32_MAX : static_cast<int32_t>(tab); }

// The kinds the host performs under their own name, without a payload.
constexpr BindingActionTag kPlainHostActions[] = {
    {BindingActionKind::copy_title_to_clipboard, PLINKET_ACTION_COPY_TITLE_TO_CLIPBOARD},
    {BindingActionKind::new_tab, PLINKET_ACTION_NEW_TAB},
    {BindingActionKind::move_tab_to_new_window, PLINKET_ACTION_MOVE_TAB_TO_NEW_WINDOW},
    {BindingActionKind::toggle_tab_overview, PLINKET_ACTION_TOGGLE_TAB_OVERVIEW},
    {BindingActionKind::toggle_split_zoom, PLINKET_ACTION_TOGGLE_SPLIT_ZOOM},
    {BindingActionKind::equalize_splits, PLINKET_ACTION_EQUALIZE_SPLITS},
    {BindingActionKind::reset_window_size, PLINKET_ACTION_RESET_WINDOW_SIZE},
    {BindingActionKind::show_on_screen_keyboard, PLINKET_ACTION_SHOW_ON_SCREEN_KEYBOARD},
    {BindingActionKind::close_window, PLINKET_ACTION_CLOSE_WINDOW},
    {BindingActionKind::toggle_maximize, PLINKET_ACTION_TOGGLE_MAXIMIZE},
    {BindingActionKind::toggle_window_decorations, PLINKET_ACTION_TOGGLE_WINDOW_DECORATIONS},
    {BindingActionKind::toggle_command_palette, PLINKET_ACTION_TOGGLE_COMMAND_PALETTE},
    {BindingActionKind::toggle_background_opacity, PLINKET_ACTION_TOGGLE_BACKGROUND_OPACITY},
};

}  // namespace

// Searches the table in order by kind, so the first row wins if a kind is listed twice. An empty
// table gives none.
std::optional<plinket_action_tag_e> binding_action_tag(std::span<const BindingActionTag> table,
                                                       BindingActionKind kind) {
  auto found = std::ranges::find(table, kind, &BindingActionTag::kind);
  if (found == table.end()) return std::nullopt;
  return found->tag;
}

// An explicit direction is cast by number, so the values of both enums must agree. For `auto`,
// 1200 x 800 gives right, while 800 x 1200 and a square 800 x 800 give down.
plinket_action_split_direction_e split_direction_for_surface(const Surface& surface,
                                                             input::SplitDirection direction) {
  if (direction != input::SplitDirection::auto_)
    return static_cast<plinket_action_split_direction_e>(direction);
  return surface.size.screen_width > surface.size.screen_height ? PLINKET_SPLIT_DIRECTION_RIGHT
                                                                : PLINKET_SPLIT_DIRECTION_DOWN;
}

std::optional<bool> surface_action_to_host(Surface& surface, const input::BindingAction& action) {
  EmbeddedApp& app = *surface.app;
  const ActionTarget target{&surface};
  // Runs before the switch, so a kind that is in the table never reaches a case below. To give
  // such a kind a payload, its row has to go.
  if (auto plain = binding_action_tag(kPlainHostActions, action.kind))
    return runtime_perform_simple(app, target, *plain);
  switch (action.kind) {
    case BindingActionKind::previous_tab:
      return runtime_perform_goto_tab(app, target, PLINKET_GOTO_TAB_PREVIOUS);
    case BindingActionKind::next_tab:
      return runtime_perform_goto_tab(app, target, PLINKET_GOTO_TAB_NEXT);
    case BindingActionKind::last_tab:
      return runtime_perform_goto_tab(app, target, PLINKET_GOTO_TAB_LAST);
    case BindingActionKind::goto_tab:
      return runtime_perform_goto_tab(app, target, tab_number(action.u64));
    case BindingActionKind::move_tab:
      return runtime_perform_move_tab(app, target, action.i64);
    case BindingActionKind::new_split:
      return runtime_perform_new_split(app, target,
                                       split_direction_for_surface(surface, action.split_direction));
    case BindingActionKind::goto_split:
      // The focus target is passed on by its number, as are the resize direction and the inspector
      // mode below: reordering either enum of a pair changes what the host is asked to do.
      return runtime_perform_goto_split(app, target,
                                        static_cast<plinket_action_goto_split_e>(action.split_focus));
    case BindingActionKind::goto_window:
      // The direction goes out as a bare number, so the compiler cannot check it against the
      // host's values; the close-tab mode is sent the same way.
      return runtime_perform_goto_window(app, target, static_cast<uint32_t>(action.navigate_direction));
    case BindingActionKind::resize_split:
      return runtime_perform_resize_split(
          app, target, action.resize_split.amount,
          static_cast<plinket_action_resize_split_direction_e>(action.resize_split.direction));
    case BindingActionKind::inspector:
      return runtime_perform_inspector(app, target,
                                       static_cast<plinket_action_inspector_e>(action.inspector_mode));
    case BindingActionKind::close_tab:
      return runtime_perform_close_tab(app, target, static_cast<uint32_t>(action.close_tab_mode));
    case BindingActionKind::toggle_fullscreen:
      // The configured non-native mode goes along with the toggle, read at the time of the
      // binding, so a changed configuration applies to the next toggle.
      return runtime_perform_toggle_fullscreen(
          app, target, static_cast<uint32_t>(surface_config(surface).macos_non_native_fullscreen));
    case BindingActionKind::toggle_window_float_on_top:
      return runtime_perform_float_window(app, target);
    case BindingActionKind::toggle_secure_input:
      // The binding asks for a toggle and keeps no state of its own here.
      return runtime_perform_secure_input(app, target, PLINKET_FLAG_TOGGLE);
    case BindingActionKind::prompt_surface_title:
    case BindingActionKind::prompt_tab_title:
    case BindingActionKind::prompt_window_title: {
      Action prompt(PLINKET_ACTION_PROMPT_TITLE);
      // The title to prompt for is sent as the distance from prompt_surface_title, which itself
      // gives 0. The three prompt kinds must therefore keep their places in the enum: a kind
      // inserted between them would shift the numbers the host receives.
      prompt.plain.prompt_title =
          static_cast<uint32_t>(action.kind) - static_cast<uint32_t>(BindingActionKind::prompt_surface_title);
      return surface_perform_action(surface, prompt);
    }
    default:
      // No host call has been made at this point, so the caller is free to try the kind elsewhere.
      return std::nullopt;
  }
}

}  // namespace plinket::runtime
