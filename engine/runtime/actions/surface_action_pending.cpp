/*
 * Answers the clipboard and file-output bindings without performing them: each logs its action's
 * name and reports false. These are the same seven functions that surface_action_clipboard.cpp
 * defines, with the same signatures, so a program can link one of the two files but not both.
 */
#include "engine/runtime/actions/surface_action_pending.h"

#include "engine/runtime/runtime_log.h"

namespace plinket::runtime {

namespace {

// The result is false rather than an error, so a caller sees a binding that was not performed, not
// one that failed.
Result<bool> pending(input::BindingActionKind kind) {
  runtime_log_value(RuntimeLog::binding_action_pending, input::action_name(kind));
  return false;
}

}  // namespace

Result<bool> surface_action_copy_to_clipboard(Surface&, input::CopyFormat) {
  return pending(input::BindingActionKind::copy_to_clipboard);
}

Result<bool> surface_action_copy_url_to_clipboard(Surface&) {
  return pending(input::BindingActionKind::copy_url_to_clipboard);
}

Result<bool> surface_action_paste_from_clipboard(Surface&) {
  return pending(input::BindingActionKind::paste_from_clipboard);
}

Result<bool> surface_action_paste_from_selection(Surface&) {
  return pending(input::BindingActionKind::paste_from_selection);
}

Result<bool> surface_action_write_scrollback_file(Surface&, input::WriteFileParameter) {
  return pending(input::BindingActionKind::write_scrollback_file);
}

Result<bool> surface_action_write_screen_file(Surface&, input::WriteFileParameter) {
  return pending(input::BindingActionKind::write_screen_file);
}

Result<bool> surface_action_write_selection_file(Surface&, input::WriteFileParameter) {
  return pending(input::BindingActionKind::write_selection_file);
}

}  // namespace plinket::runtime
