/*
 * Takes a key event through the surface's bindings and, when none of them keeps it, on to the
 * program in the terminal. A press or repeat meets the pending key sequence if there is one, and
 * the key tables otherwise; a hit either goes deeper into a sequence or runs its actions. An empty
 * step means that the event is encoded and queued as input. The surface's key state links one
 * event to the next: the pending sequence, the last consumed trigger, whose release is swallowed,
 * and the last key, which can be taken later. The mutex is held in short sections around terminal
 * state.
 */
#include "engine/runtime/surface_key.h"

#include <optional>

#include "engine/base/crash.h"
#include "engine/runtime/inspector.h"
#include "engine/runtime/key_event_dispatch.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_encode_key.h"
#include "engine/runtime/surface_key_action.h"
#include "engine/runtime/surface_key_lookup.h"
#include "engine/runtime/surface_key_tables.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_pos.h"
#include "engine/runtime/surface_mouse_shift_capture.h"
#include "engine/terminal/terminal.h"
#include "pkg/macos/os_signpost.h"

namespace plinket::runtime {

namespace {

using input::BindingActionKind;
using input::Key;
using terminal::MouseShape;

// Empty: the key goes on to the program.
using KeyStep = Result<std::optional<KeyResult>>;

// One of these flags is enough for a binding to keep the key. With none of them the actions run
// and the key still goes on to the program.
constexpr input::BindingFlags kBindingTakesKey =
    input::kBindingConsumed | input::kBindingAll | input::kBindingGlobal;

// The cast needs both enums to number the shapes alike.
void perform_mouse_shape(Surface& surface, MouseShape shape) {
  Action action(PLINKET_ACTION_MOUSE_SHAPE);
  action.plain.mouse_shape = static_cast<plinket_action_mouse_shape_e>(shape);
  surface_perform_action(surface, action);
}

void tell_key_sequence(Surface& surface, const input::Trigger& trigger) {
  Action action(PLINKET_ACTION_KEY_SEQUENCE);
  action.key_sequence =
      KeySequenceTrigger{static_cast<plinket_input_trigger_tag_e>(trigger.key.tag), trigger.key.value,
                         static_cast<uint16_t>(trigger.mods & kBindingMods)};
  surface_perform_action(surface, action);
}

// A failure is logged and not returned, so the key itself is still handled.
void refresh_pointer(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  Result<void> refreshed = surface_refresh_pointer_locked(surface);
  futex_mutex_unlock(&surface.mutex);
  if (!refreshed) runtime_log(RuntimeLog::refresh_links, refreshed.error());
}

// A copy taken under the mutex, so that callers can choose a shape and perform actions after
// releasing it.
struct PointerState {
  bool tracking = false;
  MouseShape requested = MouseShape::text;
};

PointerState pointer_state(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  PointerState state{surface.terminal->flags.mouse_event != 0, surface.terminal->mouse_shape};
  futex_mutex_unlock(&surface.mutex);
  return state;
}

// Without mouse tracking the pointer is refreshed. With tracking and no shift, the program's own
// shape comes back and an over-link action without a link is sent. With tracking and shift, the
// pointer is refreshed unless the program captures shift.
Result<void> modifiers_changed(Surface& surface, input::Mods mods) {
  surface_mods_changed(surface, mods);
  PointerState state = pointer_state(surface);
  if (!state.tracking) {
    refresh_pointer(surface);
    return {};
  }
  if ((mods & input::kModShift) == 0) {
    perform_mouse_shape(surface, state.requested);
    Action over_link(PLINKET_ACTION_MOUSE_OVER_LINK);
    surface_perform_action(surface, over_link);
    surface_wake_renderer(surface);
    return {};
  }
  if (!surface_mouse_shift_capture(surface, true)) refresh_pointer(surface);
  return {};
}

// Control is not among these, in line with the shape choice below, which does not look at it.
bool key_shapes_pointer(Key key) {
  return key == Key::alt_left || key == Key::alt_right || key == Key::meta_left || key == Key::meta_right ||
         key == Key::shift_left || key == Key::shift_right;
}

// Tracking changes what alt alone does: the program's shape stays, while without tracking alt
// gives the crosshair. With tracking, the crosshair takes shift and alt together.
MouseShape modifier_pointer_shape(const PointerState& state, input::Mods mods) {
  bool shift = (mods & input::kModShift) != 0;
  bool alt = (mods & input::kModAlt) != 0;
  if (state.tracking) {
    if (shift && alt) return MouseShape::crosshair;
    if (shift) return MouseShape::text;
    return state.requested;
  }
  if (alt) return MouseShape::crosshair;
  if (shift) return MouseShape::text;
  return state.requested;
}

// Keeps what is still to be released if the surface stops receiving keys. For shift+A, the press
// of A is remembered; when A comes up with shift still down, an unidentified key with shift
// remains; when shift comes up with nothing held, the record is cleared.
void remember_key(SurfaceKeys& keys, const KeyEvent& event) {
  KeyEvent kept = event;
  // The text may lie in the caller's scratch buffer, which does not outlive the call.
  kept.text = {};
  const bool held = key_event_binding_mods(event) != 0;
  if (event.action != KeyAction::release) {
    if (event.key != Key::unidentified || held) {
      keys.last_key = kept;
    } else {
      // An unidentified key without modifiers leaves nothing to release.
      keys.last_key.reset();
    }
    return;
  }
  if (!keys.last_key) return;
  // Another key came up while the remembered one stays down: that one is
  // still to be released, with what is held now. A key that came up is
  // never remembered, or focus loss would release it a second time.
  if (event.key != Key::unidentified && event.key != keys.last_key->key &&
      keys.last_key->key != Key::unidentified) {
    keys.last_key->mods = event.mods;
  } else if (!held) {
    keys.last_key.reset();
  } else {
    // The key is up but modifiers are not, so the record keeps the modifiers without naming a key.
    kept.key = Key::unidentified;
    kept.unshifted_codepoint = 0;
    keys.last_key = kept;
  }
}

bool keyboard_locked(Surface& surface) {
  // Without this permission the program's mode has no effect, and the mutex need not be taken.
  if (!surface_config(surface).vt_kam_allowed) return false;
  futex_mutex_lock(&surface.mutex);
  bool locked = terminal::modes_get(surface.terminal->modes, terminal::Mode::disable_keyboard);
  futex_mutex_unlock(&surface.mutex);
  return locked;
}

// Steps after the bindings: what typing does besides sending the key.
Result<KeyResult> key_to_program(Surface& surface, const KeyEvent& event,
                                 InspectorKeyEvent* inspector_event) {
  const SurfaceDerivedConfig& config = surface_config(surface);
  // Bindings have already had their turn, so they work under a locked keyboard too. The key counts
  // as consumed although nothing is sent.
  if (keyboard_locked(surface)) return KeyResult::consumed;

  // Only a press that carries text hides the pointer, and the flag keeps later presses from
  // repeating the action.
  if (config.mouse_hide_while_typing && event.action == KeyAction::press && !surface.mouse.hidden &&
      !event.text.empty()) {
    surface.mouse.hidden = true;
    Action hide(PLINKET_ACTION_MOUSE_VISIBILITY);
    hide.plain.mouse_visibility = 1;
    surface_perform_action(surface, hide);
  }

  const input::Mods mods = key_event_binding_mods(event);
  if (mods != surface.mouse.mods) {
    if (auto changed = modifiers_changed(surface, mods); !changed) return fail(changed.error());
  }

  // A hidden pointer needs no shape, and one over a link keeps the shape it has.
  if (key_shapes_pointer(event.key) && !surface.mouse.over_link && !surface.mouse.hidden) {
    perform_mouse_shape(surface, modifier_pointer_shape(pointer_state(surface), mods));
  }

  // Done before encoding, so that a key which encodes to nothing is remembered as well.
  remember_key(surface.keys, event);

  Result<std::optional<termio::TermioMessage>> message = surface_encode_key(surface, event, inspector_event);
  if (!message) return fail(message.error());
  if (!*message) return KeyResult::ignored;

  // Reached only by a key that would have sent something: a key without an encoding has returned
  // above and does not close the surface. The message is freed here because it is never queued.
  if (surface.child_exited) {
    termio_message_deinit(**message);
    surface_close_via_host(surface);
    return KeyResult::closed;
  }
  macos::os_signpost_emit(macos::Signpost::key_sent, &surface.renderer_state);
  surface_queue_io(surface, **message, SurfaceLock::unlocked);

  // A modifier key by itself keeps the selection and the scroll position. Escape clears the
  // selection even when typing is configured to leave it.
  if (!key_is_modifier(event.key)) {
    futex_mutex_lock(&surface.mutex);
    terminal::Screen& screen = *surface.terminal->active;
    if (config.selection_clear_on_typing || event.key == Key::escape)
      terminal::screen_clear_selection(screen);
    if (config.scroll_to_bottom.keystroke) terminal::viewport_scroll(screen, terminal::ScreenScroll{});
    futex_mutex_unlock(&surface.mutex);
    surface_wake_renderer(surface);
  }
  return KeyResult::consumed;
}

// Steps into a sequence. What the key would have sent is held back and not queued, since the next
// key decides whether the sequence goes through.
KeyStep perform_leader(Surface& surface, const KeyEvent& event, const BindingHit& hit,
                       InspectorKeyEvent* inspector_event) {
  Result<std::optional<termio::TermioMessage>> message = surface_encode_key(surface, event, inspector_event);
  if (!message) return fail(message.error());
  if (*message) {
    if (auto held = surface_hold_write(surface, **message); !held) {
      // The hold failed, so the message still belongs to this function.
      termio_message_deinit(**message);
      return fail(held.error());
    }
  }
  // Moved on only after the hold succeeded; a failure above leaves the pending set as it was.
  surface.keys.sequence_set = hit.value->leader;
  tell_key_sequence(surface, *hit.trigger);
  return KeyResult::consumed;
}

void copy_actions_for_inspector(InspectorKeyEvent* inspector_event,
                                std::span<const input::BindingAction> actions) {
  if (inspector_event == nullptr) return;
  // Losing the inspector's copy does not undo the binding, so a failure is only logged.
  if (auto copied = inspector_key_event_set_actions(*inspector_event, actions); !copied) {
    runtime_log(RuntimeLog::inspector_binding_alloc, copied.error());
  }
}

// Whether any action reported that it was performed; failures are logged
// and the next action still runs.
bool perform_on_surface(Surface& surface, std::span<const input::BindingAction> actions) {
  bool performed = false;
  for (const input::BindingAction& action : actions) {
    Result<bool> result = surface_key_perform_binding_action(surface, action);
    if (!result) {
      runtime_log(RuntimeLog::key_action_failed, input::action_name(action.kind), result.error());
      continue;
    }
    // The action has already run by this point, so an earlier success does not keep later ones
    // from running.
    performed = performed || *result;
  }
  return performed;
}

bool closes(const input::BindingValue& value) {
  return binding_value_has_action(value, BindingActionKind::close_surface) ||
         binding_value_has_action(value, BindingActionKind::close_tab) ||
         binding_value_has_action(value, BindingActionKind::close_window);
}

// Runs the actions of a complete binding and decides who gets the key: closed and ignored end
// here, consumed is also recorded for the release, and an empty step passes the key on.
KeyStep perform_leaf(Surface& surface, const KeyEvent& event, const BindingHit& hit,
                     InspectorKeyEvent* inspector_event) {
  // Both are cleared before the actions run, so an earlier key's trigger or sequence does not
  // outlast this one.
  surface.keys.last_consumed_trigger.reset();
  surface.keys.sequence_set = nullptr;
  const input::BindingValue& value = *hit.value;
  const input::BindingFlags flags = binding_value_flags(value);
  const std::span<const input::BindingAction> actions = binding_value_actions(value);

  bool check = false;
  bool takes_key = (flags & kBindingTakesKey) != 0;
  if ((flags & (input::kBindingAll | input::kBindingGlobal)) != 0) {
    perform_binding_actions_on_all(*surface.app, actions);
    // Running on all surfaces gives no result back, so having any action at all counts as
    // performed.
    check = !actions.empty();
  } else if (perform_on_surface(surface, actions)) {
    check = true;
  } else if ((flags & input::kBindingPerformable) != 0) {
    // A performable binding that did nothing gives the key up, even if it also carries the
    // consumed flag.
    takes_key = false;
  }

  if (check) {
    // A closing action returns at once, skipping the end of the sequence and the trigger record
    // below.
    if (closes(value)) return KeyResult::closed;
    // Ignored differs from an empty step: the key does not go to the program, and the host is told
    // that it was not handled.
    if (binding_value_has_action(value, BindingActionKind::ignore)) {
      surface_end_key_sequence(surface, true, false);
      return KeyResult::ignored;
    }
  }
  if (takes_key) {
    surface_end_key_sequence(surface, true, false);
    // The matching release is recognised by this and does not reach the program, which never saw
    // the press.
    surface.keys.last_consumed_trigger = key_event_trigger_identity(event);
    copy_actions_for_inspector(inspector_event, actions);
    return KeyResult::consumed;
  }
  surface_end_key_sequence(surface, false, false);
  return std::optional<KeyResult>{};
}

KeyStep perform_hit(Surface& surface, const KeyEvent& event, const BindingHit& hit,
                    InspectorKeyEvent* inspector_event) {
  if (hit.value->tag == input::BindingValueTag::leader)
    return perform_leader(surface, event, hit, inspector_event);
  return perform_leaf(surface, event, hit, inspector_event);
}

// A key that no binding of the pending sequence takes ends the sequence,
// unless it is a modifier key on its way to the next step.
KeyStep sequence_missed(Surface& surface, const KeyEvent& event) {
  // Between ctrl+a and ctrl+b, for instance, the press of ctrl itself must not end the sequence.
  if (key_is_modifier(event.key)) return std::optional<KeyResult>{};
  constexpr input::Trigger kCatchAll{{input::TriggerKeyTag::catch_all, 0}, 0};
  // The catch-all is looked up in the key tables, not in the pending set, and counts only as a
  // complete binding with the ignore action.
  std::optional<SurfaceBindingHit> found = surface_key_find_trigger_in_tables(surface, kCatchAll);
  if (found && found->hit.value->tag != input::BindingValueTag::leader &&
      binding_value_has_action(*found->hit.value, BindingActionKind::ignore)) {
    surface_end_key_sequence(surface, true, false);
    return KeyResult::ignored;
  }
  surface_end_key_sequence(surface, false, false);
  return std::optional<KeyResult>{};
}

// While a sequence is pending, its set alone is searched for the key; the tables are not a second
// chance.
KeyStep key_bindings(Surface& surface, const KeyEvent& event, InspectorKeyEvent* inspector_event) {
  if (surface.keys.sequence_set != nullptr) {
    std::optional<BindingHit> hit = binding_set_get_event(*surface.keys.sequence_set, event);
    if (!hit) return sequence_missed(surface, event);
    return perform_hit(surface, event, *hit, inspector_event);
  }
  std::optional<SurfaceBindingHit> found = surface_key_find_in_tables(surface, event);
  if (!found) return std::optional<KeyResult>{};
  const KeyTableStack& tables = surface.keys.tables;
  // A one-time table is removed only when it is on top: with three tables, a hit in index 2
  // removes it and a hit in index 1 does not.
  if (found->table && *found->table + 1 == tables.len && tables.items[*found->table].once) {
    BindingHit hit = found->hit;  // the table's bindings outlive its place on the stack
    // Removed before the actions run, so that a table which one of them activates is not the one
    // taken off.
    surface_deactivate_key_table(surface);
    return perform_hit(surface, event, hit, inspector_event);
  }
  return perform_hit(surface, event, found->hit, inspector_event);
}

// Releases never run bindings. Other events go to the program only if the bindings return an empty
// step.
Result<KeyResult> key_callback(Surface& surface, const KeyEvent& event, InspectorKeyEvent* inspector_event) {
  if (event.action == KeyAction::release) {
    const std::optional<KeyTriggerIdentity>& last = surface.keys.last_consumed_trigger;
    if (last && *last == key_event_trigger_identity(event)) return KeyResult::consumed;
    return key_to_program(surface, event, inspector_event);
  }
  KeyStep step = key_bindings(surface, event, inspector_event);
  if (!step) return fail(step.error());
  if (*step) return **step;
  return key_to_program(surface, event, inspector_event);
}

void record_for_inspector(Surface& surface, InspectorKeyEvent& record) {
  Inspector* inspector = surface.renderer_state.inspector;
  // Looked up again because the key's own actions may have closed the inspector since the record
  // was made. The record is freed here unless the inspector has taken it.
  if (inspector == nullptr) {
    inspector_key_event_deinit(record);
    return;
  }
  if (auto recorded = inspector_record_key_event(inspector->key_events, surface.allocator, record);
      !recorded) {
    runtime_log(RuntimeLog::inspector_key_event, recorded.error());
    inspector_key_event_deinit(record);
    return;
  }
  surface_wake_renderer(surface);
}

// Ties the crash context to a scope, so that it is cleared on each return path. It holds a pointer
// into the surface, and a copy would clear it too early, hence no copying.
struct CrashScope {
  explicit CrashScope(const Surface& surface) { crash_context_set(CrashThreadKind::main, &surface.size); }
  ~CrashScope() { crash_context_clear(); }
  CrashScope(const CrashScope&) = delete;
  CrashScope& operator=(const CrashScope&) = delete;
};

}  // namespace

Result<KeyResult> surface_key_callback(Surface& surface, const KeyEvent& given) {
  // Remapped before anything else, so that bindings, encoder and inspector see the same key.
  const KeyEvent event = surface_key_remap(surface, given);
  CrashScope crash(surface);
  std::optional<InspectorKeyEvent> record;
  // The record is made before the key is handled, because the bindings and the encoder are given
  // it to fill in.
  if (surface.renderer_state.inspector != nullptr) {
    Result<InspectorKeyEvent> made = inspector_key_event_init(surface.allocator, event);
    if (!made) return fail(made.error());
    record = *made;
  }
  Result<KeyResult> result = key_callback(surface, event, record ? &*record : nullptr);
  // Recorded even when handling the key failed.
  if (record) record_for_inspector(surface, *record);
  return result;
}

// Answers without performing anything or changing the key state. A release is never reported as a
// binding.
std::optional<input::BindingFlags> surface_key_is_binding(const Surface& surface, const KeyEvent& given) {
  const KeyEvent event = surface_key_remap(surface, given);
  if (event.action == KeyAction::release) return std::nullopt;
  std::optional<SurfaceBindingHit> found = surface_key_find(surface, event);
  if (!found) return std::nullopt;
  return binding_value_flags(*found->hit.value);
}

// Hands the key over and forgets it, so that it cannot be released twice.
std::optional<KeyEvent> surface_take_last_key(Surface& surface) {
  std::optional<KeyEvent> last = surface.keys.last_key;
  surface.keys.last_key.reset();
  return last;
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" bool plinket_surface_key(plinket_surface_t handle, plinket_input_key_s key) {
  Surface& surface = *surface_from_handle(handle);
  // Declared outside the conversion because the event may refer to it until dispatch returns.
  KeyTextScratch scratch;
  plinket::Result<KeyEvent> event = key_event_from_host(key, scratch);
  if (!event) {
    runtime_log(RuntimeLog::key_event, event.error());
    return false;
  }
  plinket::Result<KeyResult> result = key_event_dispatch(*surface.app, &surface, true, *event);
  if (!result) {
    runtime_log(RuntimeLog::key_event, result.error());
    return false;
  }
  // Consumed and closed both count as handled; ignored and the failures above give false.
  return *result != KeyResult::ignored;
}

extern "C" bool plinket_surface_key_is_binding(plinket_surface_t handle, plinket_input_key_s key,
                                               plinket_binding_flags_e* flags) {
  KeyTextScratch scratch;
  plinket::Result<KeyEvent> event = key_event_from_host(key, scratch);
  if (!event) return false;
  std::optional<plinket::input::BindingFlags> found =
      surface_key_is_binding(*surface_from_handle(handle), *event);
  if (!found) return false;
  // The caller may pass null for the flags, and they are left untouched when no binding is found.
  if (flags != nullptr) *flags = static_cast<plinket_binding_flags_e>(*found);
  return true;
}
