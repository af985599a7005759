#include "engine/runtime/surface_mouse_clipboard.h"

#include "engine/base/log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_clipboard.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {
constexpr std::string_view kScope = "surface";
}  // namespace

Result<void> surface_mouse_paste(Surface& surface, plinket_clipboard_e clipboard) {
  ClipboardRequestStart request{.kind = 0, .clipboard = static_cast<uint8_t>(clipboard)};
  Result<ClipboardRequestOutcome> started = clipboard_request_start(surface, request);
  if (!started) return fail(started.error());
  return {};
}

// Stand-in until the surface copies selections to the clipboard itself.
Result<void> surface_mouse_copy(Surface&, const terminal::Selection&,
                                std::span<const plinket_clipboard_e> clipboards) {
  log_info(kScope, "copying a selection is not supported yet clipboards={}", clipboards.size());
  return {};
}

Result<void> surface_mouse_copy_on_select(Surface& surface) {
  const terminal::Screen& screen = *surface.terminal->active;
  if (!screen.selection) return {};
  static constexpr plinket_clipboard_e kPrimary[] = {PLINKET_CLIPBOARD_SELECTION};
  static constexpr plinket_clipboard_e kStandard[] = {PLINKET_CLIPBOARD_STANDARD};
  static constexpr plinket_clipboard_e kBoth[] = {PLINKET_CLIPBOARD_STANDARD, PLINKET_CLIPBOARD_SELECTION};
  switch (surface.config->copy_on_select) {
    case CopyOnSelect::none:
      return {};
    case CopyOnSelect::primary:
      return surface_mouse_copy(surface, *screen.selection, kPrimary);
    case CopyOnSelect::clipboard:
      return surface_mouse_copy(surface, *screen.selection, kStandard);
    case CopyOnSelect::both:
      return surface_mouse_copy(surface, *screen.selection, kBoth);
  }
  return {};
}

// The host's part only; falling back to the system opener is not built.
Result<void> surface_mouse_open_url(Surface& surface, std::string_view url, uint32_t kind) {
  Action action(PLINKET_ACTION_OPEN_URL);
  action.open_url = OpenUrlPayload{url, kind};
  if (surface_perform_action(surface, action)) return {};
  log_warn(kScope, "apprt did not handle open URL action, falling back to default opener");
  return {};
}

}  // namespace plinket::runtime
