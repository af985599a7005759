/*
 * Passes the mouse handlers' clipboard and link requests on to the surface's own operations,
 * filling in the arguments a mouse action uses. Copy-on-select maps the configured choice to a
 * list of clipboards and hands it with the active screen's selection to surface_mouse_copy;
 * pasting and opening a link go straight through.
 */
#include "engine/runtime/surface_mouse_clipboard.h"

#include "engine/runtime/clipboard/surface_copy.h"
#include "engine/runtime/clipboard/surface_open_url.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_clipboard.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

Result<void> surface_mouse_paste(Surface& surface, plinket_clipboard_e clipboard) {
  ClipboardRequestStart request{.kind = 0, .clipboard = static_cast<uint8_t>(clipboard)};
  Result<ClipboardRequestOutcome> started = clipboard_request_start(surface, request);
  // The outcome of a started request is dropped; the caller learns only of an error.
  if (!started) return fail(started.error());
  return {};
}

Result<void> surface_mouse_copy(Surface& surface, const terminal::Selection& selection,
                                std::span<const plinket_clipboard_e> clipboards) {
  return surface_copy_selection_to_clipboard(surface, selection, clipboards, input::CopyFormat::mixed);
}

Result<void> surface_mouse_copy_on_select(Surface& surface) {
  const terminal::Screen& screen = *surface.terminal->active;
  // Having nothing selected counts as success.
  if (!screen.selection) return {};
  // Static storage keeps the arrays behind the spans alive after this function returns.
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

// `kind` is cast as it stands, so it must already be a UrlKind value.
Result<void> surface_mouse_open_url(Surface& surface, std::string_view url, uint32_t kind) {
  return surface_open_url(surface, url, static_cast<UrlKind>(kind));
}

}  // namespace plinket::runtime
