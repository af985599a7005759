// Keyboard focus and window visibility from the host: the renderer, the
// terminal's flags and the reports a program asked for.
#include "engine/base/log.h"
#include "engine/input/key.h"
#include "engine/input/trigger.h"
#include "engine/runtime/app.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_key.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/termio_message.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// Queuing the message does not wake the renderer thread; both callers go on to notify
// renderer_wakeup, so the message has to be in the mailbox before that call.
void push_flag(Surface& surface, RendererMessageTag tag, bool value) {
  RendererMessage message;
  message.tag = tag;
  message.flag = value;
  renderer_mailbox_push(surface.renderer_mailbox, message, kPushForever);
}

// A held modifier's keys, released right then left.
struct ModifierKeys {
  input::Mods bit;
  input::Key right;
  input::Key left;
};

// The table's order is the release order, and the bits drop out of the reported modifiers in the
// same order: shift, control, alt, super.
constexpr ModifierKeys kModifierKeys[] = {
    {input::kModShift, input::Key::shift_right, input::Key::shift_left},
    {input::kModCtrl, input::Key::control_right, input::Key::control_left},
    {input::kModAlt, input::Key::alt_right, input::Key::alt_left},
    {input::kModSuper, input::Key::meta_right, input::Key::meta_left},
};

// The event is taken by value, so setting the key and modifiers here leaves the caller's template
// unchanged for the next release. A failed release is logged and not returned, so the remaining
// keys still get theirs.
void release(Surface& surface, KeyEvent event, input::Key key, input::Mods mods) {
  event.key = key;
  event.mods = mods;
  if (auto released = surface_key_callback(surface, event); !released) {
    log_warn("surface", "error releasing key on focus loss err={}", released.error());
  }
}

// The key held when focus went, then every modifier it was held with, so
// that the program sees nothing stuck.
void release_held_keys(Surface& surface) {
  std::optional<KeyEvent> last = surface_take_last_key(surface);
  if (!last) return;
  KeyEvent event = *last;
  // The copied press may carry the text it typed; it is cleared because a release types nothing.
  event.text = {};
  event.action = KeyAction::release;
  input::Mods mods = last->mods;
  // An unidentified key gets no release of its own, but the modifiers held with it are still
  // released below.
  if (last->key != input::Key::unidentified) release(surface, event, last->key, mods);
  for (const ModifierKeys& modifier : kModifierKeys) {
    if ((mods & modifier.bit) == 0) continue;
    // The bit is cleared before the releases, so they report the modifiers that remain held. With
    // A held under shift and control, A goes up with both bits, then both shift keys with control
    // alone, then both control keys with none.
    mods &= static_cast<input::Mods>(~modifier.bit);
    for (input::Key key : {modifier.right, modifier.left}) {
      // The bit does not tell left from right, so both sides are released. If the last key was
      // itself a modifier, it already went up above and is skipped here: for shift_left, just
      // shift_right follows.
      if (key != last->key) release(surface, event, key, mods);
    }
  }
}

}  // namespace

}  // namespace plinket::runtime

using namespace plinket;
using namespace plinket::runtime;

extern "C" void plinket_surface_set_focus(plinket_surface_t handle, bool focused) {
  Surface& surface = *surface_from_handle(handle);
  App& app = *surface.app->app;
  // Done before the check for an unchanged state, so a surface that already counts as focused can
  // still become the app's focused one. Losing focus leaves the pointer as it is, and a surface
  // the app does not list is never stored.
  if (focused && app_has_surface(app, &surface)) app.focused_surface = &surface;
  // A repeated report stops here, so the program and the renderer hear of real changes only.
  if (surface.focused == focused) return;
  surface.focused = focused;
  push_flag(surface, RendererMessageTag::focus, focused);
  // Runs before the focus_change message is queued below, and without the terminal mutex held.
  if (!focused) release_held_keys(surface);
  if (auto woken = async_notify(surface.renderer_wakeup); !woken) {
    runtime_log(RuntimeLog::focus, woken.error());
    return;
  }
  // A pointer that was hidden is shown again on either change of focus.
  if (surface.mouse.hidden) {
    surface.mouse.hidden = false;
    Action action(PLINKET_ACTION_MOUSE_VISIBILITY);
    action.plain.mouse_visibility = 0;
    surface_perform_action(surface, action);
  }
  // The mutex covers just the flag and is dropped before the message is queued, which is what
  // SurfaceLock::unlocked tells surface_queue_io.
  futex_mutex_lock(&surface.mutex);
  surface.terminal->flags.focused = focused;
  futex_mutex_unlock(&surface.mutex);
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::focus_change, focused),
                   SurfaceLock::unlocked);
}

extern "C" void plinket_surface_set_occlusion(plinket_surface_t handle, bool visible) {
  Surface& surface = *surface_from_handle(handle);
  if (surface.visible == visible) return;
  surface.visible = visible;
  futex_mutex_lock(&surface.mutex);
  surface.terminal->flags.visible = visible;
  // The mode is read under the same lock that sets the flag, so the decision to report belongs to
  // the state just stored; the reply itself is queued after the unlock.
  bool report = terminal::modes_get(surface.terminal->modes, terminal::Mode::report_visibility);
  futex_mutex_unlock(&surface.mutex);
  if (report) {
    surface_queue_io(surface,
                     termio::termio_message(termio::TermioMessageTag::visibility_reply,
                                            termio::VisibilityReply{.visible = visible, .force = false}),
                     SurfaceLock::unlocked);
  }
  push_flag(surface, RendererMessageTag::visible, visible);
  if (auto woken = async_notify(surface.renderer_wakeup); !woken)
    runtime_log(RuntimeLog::occlusion, woken.error());
}
