// The app's own key bindings, for keys that reach no surface: global
// bindings at any time, app actions while the app is focused.
#include <algorithm>

#include "engine/runtime/app.h"
#include "engine/runtime/key_event_dispatch.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface_key_action.h"
#include "engine/runtime/surface_key_lookup.h"

namespace plinket::runtime {

// Four checks can turn a key away before anything runs: a release, no binding or one that only
// starts a sequence, and a binding that isn't global while the app is unfocused. Each gives
// `ignored`, so the caller can tell an unused key from a consumed one.
Result<KeyResult> app_key_callback(EmbeddedApp& app, const KeyEvent& event) {
  if (event.action == KeyAction::release) return KeyResult::ignored;
  std::optional<BindingHit> hit = binding_set_get_event(app.config.keybind.set, event);
  if (!hit || hit->value->tag == input::BindingValueTag::leader) return KeyResult::ignored;
  const input::BindingFlags flags = binding_value_flags(*hit->value);
  const bool global = (flags & input::kBindingGlobal) != 0;
  if (!app.app->focused && !global) return KeyResult::ignored;
  std::span<const input::BindingAction> actions = binding_value_actions(*hit->value);
  // Global bindings go first because they skip the app-scope test below: their actions may be
  // surface actions, which are run on all surfaces.
  if (global) {
    perform_binding_actions_on_all(app, actions);
    return KeyResult::consumed;
  }
  auto app_scoped = [](const input::BindingAction& action) { return binding_action_app_scoped(action.kind); };
  // All or nothing: a chain with one app action and one surface action is ignored whole, so no
  // half of it runs here.
  if (!std::ranges::all_of(actions, app_scoped)) return KeyResult::ignored;
  for (const input::BindingAction& action : actions) surface_perform_app_action(app, action);
  return KeyResult::consumed;
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" bool plinket_app_key(plinket_app_t handle, plinket_input_key_s key) {
  // Declared out here because the event is made with it and is still read during the dispatch
  // below.
  KeyTextScratch scratch;
  plinket::Result<KeyEvent> event = key_event_from_host(key, scratch);
  if (!event) {
    runtime_log(RuntimeLog::key_event, event.error());
    return false;
  }
  plinket::Result<KeyResult> result =
      key_event_dispatch(embedded_app_from_handle(handle), nullptr, false, *event);
  if (!result) {
    runtime_log(RuntimeLog::key_event, result.error());
    return false;
  }
  // A key that fails to convert or dispatch reports false above, just like an ignored one, so the
  // host may go on to handle it itself.
  return *result != KeyResult::ignored;
}
