/*
 * Performs the bindings that act on the terminal screen and the surface's own switches. Direct
 * access to the terminal happens under the surface mutex, while work for the io and renderer
 * threads is sent as a message. The renderer is woken after a reset or a select-all so that the
 * change gets drawn.
 */
#include "engine/runtime/actions/surface_action_screen.h"

#include "engine/runtime/actions/surface_select_and_copy.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/screen_select_all.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/fatal.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_full_reset.h"

namespace plinket::runtime {

void surface_action_reset(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  terminal::terminal_full_reset(*surface.terminal);
  futex_mutex_unlock(&surface.mutex);
  surface_wake_renderer(surface);
}

bool surface_action_clear_screen(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  bool alternate = surface.terminal->active_key == terminal::ScreenKey::alternate;
  futex_mutex_unlock(&surface.mutex);
  // The alternate screen is left alone and the binding counts as not performed. The mutex is
  // already released here, as the queue call below states with SurfaceLock::unlocked.
  if (alternate) return false;
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::clear_screen, true),
                   SurfaceLock::unlocked);
  return true;
}

Result<void> surface_action_select_all(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  Result<void> copied;
  // The lock is held from finding the selection until it is copied, so the screen cannot change in
  // between under that lock. When there is nothing to select, the result keeps its default value.
  if (std::optional<terminal::Selection> all = screen_select_all(*surface.terminal->active)) {
    copied = surface_select_and_copy(surface, *all);
  }
  surface_wake_renderer(surface);
  futex_mutex_unlock(&surface.mutex);
  return copied;
}

void surface_action_toggle_readonly(Surface& surface) {
  // The flag flips first, so the host is told the new state; its answer is not used.
  surface.readonly = !surface.readonly;
  runtime_perform_readonly(*surface.app, ActionTarget{&surface}, surface.readonly);
}

void surface_action_toggle_mouse_reporting(Surface& surface) {
  // Changes the surface's own configuration in place; without one the binding does nothing.
  if (surface.config != nullptr) surface.config->mouse_reporting = !surface.config->mouse_reporting;
}

void surface_action_crash(Surface& surface, input::CrashThread thread) {
  switch (thread) {
    case input::CrashThread::main:
      // Control must not return from this call: no break follows, and the io case comes next.
      terminal::terminal_fatal("crash binding action, crashing intentionally");
    case input::CrashThread::io:
      surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::crash_request, uint8_t{0}),
                       SurfaceLock::unlocked);
      return;
    case input::CrashThread::render: {
      if (surface.renderer_mailbox == nullptr) return;
      RendererMessage message;
      message.tag = RendererMessageTag::crash;
      // Pushed before the wakeup, so the message is there when the renderer thread looks.
      renderer_mailbox_push(surface.renderer_mailbox, message, kPushForever);
      if (surface.renderer_wakeup == nullptr) return;
      if (auto woken = async_notify(surface.renderer_wakeup); !woken) {
        runtime_log(RuntimeLog::crash_renderer_notify, woken.error());
      }
      return;
    }
  }
}

}  // namespace plinket::runtime
