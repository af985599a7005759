/*
 * Writes four fixed lines to the log under one shared scope, the refused clipboard read as
 * information and the three failures as warnings; the two that take an error put it in place of
 * the braces.
 */
#include "engine/runtime/surface_log.h"

#include "engine/base/log.h"

namespace plinket::runtime {

namespace {
constexpr std::string_view kScope = "surface";
}  // namespace

void surface_log_hyperlink_uri_missing() { log_warn(kScope, "failed to get URI for OSC8 hyperlink"); }

void surface_log_clipboard_read_denied() {
  log_info(kScope, "application attempted to read clipboard, but 'clipboard-read' is set to deny");
}

void surface_log_clear_selection_failed(Error error) {
  log_warn(kScope, "failed to clear selection after copy err={}", error);
}

void surface_log_queue_render_failed(Error error) {
  log_warn(kScope, "failed to queue render after clear selection err={}", error);
}

}  // namespace plinket::runtime
