// The host's split and close requests of a surface: thin C entry points
// over the binding actions and host actions they stand for. Failures, and
// directions that name none, are logged; the performed flag is not
// reported.
#include "engine/base/crash.h"
#include "engine/runtime/actions/surface_binding_action.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"

using namespace plinket;
using namespace plinket::runtime;

namespace {

void perform_logged(plinket_surface_t handle, const input::BindingAction& action, RuntimeLog failure) {
  Surface& surface = *surface_from_handle(handle);
  crash_context_set(CrashThreadKind::main, &surface.size);
  if (Result<bool> done = surface_perform_binding_action(surface, action); !done)
    runtime_log(failure, done.error());
  crash_context_clear();
}

}  // namespace

extern "C" void plinket_surface_split(plinket_surface_t surface, plinket_action_split_direction_e direction) {
  uint32_t value = static_cast<uint32_t>(direction) & 7u;
  if (value > static_cast<uint32_t>(input::SplitDirection::auto_)) {
    runtime_log(RuntimeLog::split_new, Error::InvalidValue);
    return;
  }
  input::BindingAction action(input::BindingActionKind::new_split);
  action.split_direction = static_cast<input::SplitDirection>(value);
  perform_logged(surface, action, RuntimeLog::split_new);
}

extern "C" void plinket_surface_split_focus(plinket_surface_t surface,
                                            plinket_action_goto_split_e direction) {
  uint32_t value = static_cast<uint32_t>(direction) & 7u;
  if (value > static_cast<uint32_t>(input::SplitFocus::right)) {
    runtime_log(RuntimeLog::split_focus, Error::InvalidValue);
    return;
  }
  input::BindingAction action(input::BindingActionKind::goto_split);
  action.split_focus = static_cast<input::SplitFocus>(value);
  perform_logged(surface, action, RuntimeLog::split_focus);
}

extern "C" void plinket_surface_split_resize(plinket_surface_t handle,
                                             plinket_action_resize_split_direction_e direction,
                                             uint16_t amount) {
  Surface& surface = *surface_from_handle(handle);
  crash_context_set(CrashThreadKind::main, &surface.size);
  runtime_perform_resize_split(*surface.app, ActionTarget{&surface}, amount, direction);
  crash_context_clear();
}

extern "C" void plinket_surface_split_equalize(plinket_surface_t handle) {
  Surface& surface = *surface_from_handle(handle);
  crash_context_set(CrashThreadKind::main, &surface.size);
  runtime_perform_simple(*surface.app, ActionTarget{&surface}, PLINKET_ACTION_EQUALIZE_SPLITS);
  crash_context_clear();
}

extern "C" void plinket_surface_request_close(plinket_surface_t surface) {
  perform_logged(surface, input::BindingAction(input::BindingActionKind::close_surface),
                 RuntimeLog::request_close);
}
