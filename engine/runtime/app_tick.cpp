// The tick: the host's main thread drains the app mailbox, at most 64
// messages a call, so that one busy surface cannot hold the main thread.
#include <optional>

#include "engine/runtime/app.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_handle_message.h"

using namespace plinket;
using namespace plinket::runtime;

namespace {

inline constexpr uint32_t kTickMessageLimit = 64;

// `next` counts towards the tick's limit; `stop` ends the drain at once, with no error and no
// wake-up.
enum class TickStep : uint8_t { next, stop };

// A surface no longer listed gets nothing: its message is dropped.
Result<TickStep> app_handle_message(EmbeddedApp& embedded, AppMessage& message) {
  App& app = *embedded.app;
  switch (message.tag) {
    case AppMessageTag::open_config: {
      Action action(PLINKET_ACTION_OPEN_CONFIG);
      action.plain.open_config = message.open_config ? 1 : 0;
      runtime_perform_action(embedded, kAppTarget, action);
      return TickStep::next;
    }
    case AppMessageTag::new_window: {
      // A parent that has gone, or was cleared by app_mailbox_forget_surface, does not cancel the
      // window: the request falls back to the app as target.
      ActionTarget target = app_has_surface(app, message.surface) ? ActionTarget{message.surface} : kAppTarget;
      runtime_perform_action(embedded, target, Action(PLINKET_ACTION_NEW_WINDOW));
      return TickStep::next;
    }
    case AppMessageTag::close_surface:
      // The surface may have been freed since the message was queued, so it must be looked up
      // before it is dereferenced.
      if (app_has_surface(app, message.surface)) surface_close_via_host(*message.surface);
      return TickStep::next;
    case AppMessageTag::quit:
      runtime_log(RuntimeLog::quit_received);
      runtime_perform_action(embedded, kAppTarget, Action(PLINKET_ACTION_QUIT));
      // What was queued behind the quit stays in the mailbox.
      return TickStep::stop;
    case AppMessageTag::surface_message:
      if (!app_has_surface(app, message.surface)) {
        // A message can own heap bytes, and popping it made this function their last holder, so
        // dropping it must release them.
        surface_message_deinit(message.message);
        return TickStep::next;
      }
      if (auto handled = surface_handle_message(*message.surface, message.message); !handled) {
        return fail(handled.error());
      }
      return TickStep::next;
  }
  return TickStep::next;
}

}  // namespace

extern "C" void plinket_app_tick(plinket_app_t handle) {
  EmbeddedApp& embedded = embedded_app_from_handle(handle);
  for (uint32_t count = 0;;) {
    std::optional<AppMessage> message = mailbox_pop(&embedded.app->mailbox);
    if (!message) return;
    auto step = app_handle_message(embedded, *message);
    // The failed message is already popped and is not retried; those behind it wait for a later
    // tick.
    if (!step) {
      runtime_log(RuntimeLog::app_tick, step.error());
      return;
    }
    if (*step == TickStep::stop) return;
    // Dropped messages count too. The limit is tested before the queue is looked at again, so
    // exactly 64 messages also ask for a wake-up, and the tick after that finds nothing. Without
    // the callback, messages beyond the 64th would wait until something else woke the host.
    if (++count == kTickMessageLimit) {
      if (embedded.runtime.wakeup_cb != nullptr) embedded.runtime.wakeup_cb(embedded.runtime.userdata);
      return;
    }
  }
}
