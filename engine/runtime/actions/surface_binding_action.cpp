/*
 * Performs one binding action on a surface, given either parsed or as text. App-scoped kinds
 * branch off first; the others pass through a switch, then the scroll translation, then the host's
 * actions, and the first stage that knows the kind decides the answer. Errors travel up as results
 * until the text path logs them and turns them into false. The exported function also sets a crash
 * context around the whole call.
 */
#include "engine/runtime/actions/surface_binding_action.h"

#include <array>

#include "engine/base/byte_writer.h"
#include "engine/base/crash.h"
#include "engine/input/action_format.h"
#include "engine/runtime/actions/surface_action_font.h"
#include "engine/runtime/actions/surface_action_host.h"
#include "engine/runtime/actions/surface_action_clipboard.h"
#include "engine/runtime/actions/surface_action_screen.h"
#include "engine/runtime/actions/surface_action_scroll.h"
#include "engine/runtime/actions/surface_action_search.h"
#include "engine/runtime/actions/surface_action_title.h"
#include "engine/runtime/actions/surface_action_write.h"
#include "engine/runtime/actions/surface_adjust_selection.h"
#include "engine/runtime/app.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_key_action.h"
#include "engine/runtime/surface_key_tables.h"

namespace plinket::runtime {

namespace {

using input::BindingActionKind;

// For operations that have no answer of their own: success becomes true and an error passes
// through unchanged.
Result<bool> performed(Result<void> done) {
  if (!done) return fail(done.error());
  return true;
}

// App-scoped kinds: new_window gets this surface as its parent, undo and
// redo act where the surface is; the rest go to the app.
bool perform_app_scoped(Surface& surface, const input::BindingAction& action) {
  EmbeddedApp& app = *surface.app;
  switch (action.kind) {
    case BindingActionKind::new_window: {
      // The surface is named as the parent only while the app still lists it; otherwise the
      // request is addressed to the app.
      ActionTarget target = app_has_surface(*app.app, &surface) ? ActionTarget{&surface} : kAppTarget;
      // The host's answer is dropped, so new_window counts as performed even when the host
      // declines, unlike undo and redo below.
      runtime_perform_simple(app, target, PLINKET_ACTION_NEW_WINDOW);
      return true;
    }
    case BindingActionKind::undo:
      return runtime_perform_simple(app, ActionTarget{&surface}, PLINKET_ACTION_UNDO);
    case BindingActionKind::redo:
      return runtime_perform_simple(app, ActionTarget{&surface}, PLINKET_ACTION_REDO);
    default:
      surface_perform_app_action(app, action);
      return true;
  }
}

// Many of the operations called here lock the terminal mutex themselves, which is why the caller
// must not hold it.
Result<bool> perform_surface_kind(Surface& surface, const input::BindingAction& action) {
  switch (action.kind) {
    case BindingActionKind::csi:
      // The action's text holds only what follows the introducer: csi:2J sends the escape byte,
      // then [2J.
      return performed(surface_action_write_escape(surface, "\x1b[", action.text));
    case BindingActionKind::esc:
      return performed(surface_action_write_escape(surface, "\x1b", action.text));
    case BindingActionKind::text:
      return performed(surface_action_write_text(surface, action.text));
    case BindingActionKind::cursor_key:
      return performed(surface_action_write_cursor_key(surface, action.cursor_key));
    case BindingActionKind::reset:
      surface_action_reset(surface);
      return true;
    case BindingActionKind::copy_to_clipboard:
      return surface_action_copy_to_clipboard(surface, action.copy_format);
    case BindingActionKind::paste_from_clipboard:
      return surface_action_paste_from_clipboard(surface);
    case BindingActionKind::paste_from_selection:
      return surface_action_paste_from_selection(surface);
    case BindingActionKind::copy_url_to_clipboard:
      return surface_action_copy_url_to_clipboard(surface);
    case BindingActionKind::increase_font_size:
    case BindingActionKind::decrease_font_size:
    case BindingActionKind::reset_font_size:
    case BindingActionKind::set_font_size:
      return performed(surface_action_font_size(surface, action));
    case BindingActionKind::search:
      return surface_action_search(surface, action.text);
    case BindingActionKind::navigate_search:
      return surface_action_navigate_search(surface, action.navigate_direction);
    case BindingActionKind::search_selection:
      return surface_action_search_selection(surface);
    case BindingActionKind::start_search:
      return surface_action_start_search(surface);
    case BindingActionKind::end_search:
      return surface_action_end_search(surface);
    case BindingActionKind::clear_screen:
      return surface_action_clear_screen(surface);
    case BindingActionKind::select_all:
      return performed(surface_action_select_all(surface));
    case BindingActionKind::scroll_to_selection:
      return surface_action_scroll_to_selection(surface);
    case BindingActionKind::scroll_to_row:
      surface_action_scroll_to_row(surface, action.u64);
      return true;
    case BindingActionKind::jump_to_prompt:
      // The 16-bit count widens with its sign, so -2 still means two prompts upwards.
      surface_action_jump_to_prompt(surface, action.i16);
      return true;
    case BindingActionKind::adjust_selection:
      return surface_action_adjust_selection(surface, action.selection_adjustment);
    case BindingActionKind::write_scrollback_file:
      return surface_action_write_scrollback_file(surface, action.write_file);
    case BindingActionKind::write_screen_file:
      return surface_action_write_screen_file(surface, action.write_file);
    case BindingActionKind::write_selection_file:
      return surface_action_write_selection_file(surface, action.write_file);
    case BindingActionKind::set_surface_title:
      // Running out of memory is no error for this title, which then becomes empty, whereas the
      // tab and window titles below report it.
      return surface_action_set_surface_title(surface, action.text);
    case BindingActionKind::set_tab_title:
      return surface_action_set_host_title(surface, PLINKET_ACTION_SET_TAB_TITLE, action.text);
    case BindingActionKind::set_window_title:
      return surface_action_set_host_title(surface, PLINKET_ACTION_SET_WINDOW_TITLE, action.text);
    case BindingActionKind::toggle_readonly:
      surface_action_toggle_readonly(surface);
      return true;
    case BindingActionKind::toggle_mouse_reporting:
      surface_action_toggle_mouse_reporting(surface);
      return true;
    case BindingActionKind::close_surface:
      surface_close_via_host(surface);
      return true;
    case BindingActionKind::end_key_sequence:
      surface_end_key_sequence(surface, false, false);
      return true;
    case BindingActionKind::activate_key_table:
      return surface_activate_key_table(surface, action.text, false);
    case BindingActionKind::activate_key_table_once:
      return surface_activate_key_table(surface, action.text, true);
    case BindingActionKind::deactivate_key_table:
      return surface_deactivate_key_table(surface);
    case BindingActionKind::deactivate_all_key_tables:
      return surface_deactivate_all_key_tables(surface);
    case BindingActionKind::crash:
      surface_action_crash(surface, action.crash_thread);
      return true;
    // Scroll and host kinds arrive here too, so this is not yet a refusal. Because of the default
    // label a compiler will not warn about an unlisted kind; the log line after the last stage
    // reports it at run time.
    default:
      break;
  }
  // One page is the grid's present number of rows. An empty result only says that the kind does
  // not scroll.
  if (std::optional<terminal::ScreenScroll> scroll =
          scroll_request_for_action(action, surface.grid_size.rows)) {
    surface_action_scroll_viewport(surface, *scroll);
    return true;
  }
  // Two levels of answer: an empty optional means the kind is no host action and falls through to
  // the log, while a contained false is a real answer and is returned as it is.
  if (std::optional<bool> answer = surface_action_to_host(surface, action)) return *answer;
  // Every kind is one of the above; a new kind not yet handled is not
  // performed rather than silently taken.
  runtime_log_value(RuntimeLog::binding_action_unhandled, input::action_name(action.kind));
  return false;
}

}  // namespace

Result<bool> surface_perform_binding_action(Surface& surface, const input::BindingAction& action) {
  if (binding_action_app_scoped(action.kind)) return perform_app_scoped(surface, action);
  return perform_surface_kind(surface, action);
}

}  // namespace plinket::runtime

using namespace plinket;
using namespace plinket::runtime;

namespace {

// Folds three outcomes into one bool. Parse errors and failed operations are logged and give
// false; an action that was merely not performed, such as an empty search while none runs, gives
// false without a log line here.
bool perform_text(Surface& surface, std::string_view text) {
  Result<input::BindingAction> action = input::action_parse(text);
  if (!action) {
    runtime_log(RuntimeLog::binding_parse, text, action.error());
    return false;
  }
  Result<bool> done = surface_perform_binding_action(surface, *action);
  if (done) return *done;
  // A text too long for the buffer is logged cut short.
  std::array<uint8_t, 512> buffer;
  ByteWriter writer = byte_writer_fixed(buffer);
  (void)input::action_format(*action, writer);
  // Only the bytes up to writer.end are shown, since the rest of the buffer was never initialised.
  runtime_log(RuntimeLog::binding_perform,
              std::string_view(reinterpret_cast<const char*>(buffer.data()), writer.end), done.error());
  return false;
}

}  // namespace

extern "C" bool plinket_surface_binding_action(plinket_surface_t handle, const char* text, uintptr_t len) {
  Surface& surface = *surface_from_handle(handle);
  // The context points at this surface's size, so it must be cleared before returning and not
  // outlive the call.
  crash_context_set(CrashThreadKind::main, &surface.size);
  // With a length of 0 the pointer is not looked at, so it may be null; the empty text then goes
  // to the parser like any other.
  bool performed = perform_text(surface, len == 0 ? std::string_view() : std::string_view(text, len));
  crash_context_clear();
  return performed;
}
