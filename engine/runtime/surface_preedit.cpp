/*
 * Replaces the composition that the renderer draws, kept as a list of cells in the surface's
 * renderer state. A call frees the old list before it checks and decodes the new text, so a text
 * that fails either step leaves nothing shown. This happens under the surface's mutex, and the
 * renderer is woken once that is released. preedit and preedit_len change together, because the
 * length is also what the list is freed by.
 */
#include "engine/runtime/surface_preedit.h"

#include "engine/base/crash.h"
#include "engine/config/values/utf8.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_key_lookup.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::runtime {

namespace {

constexpr size_t kCellBytes = sizeof(PreeditCell);

// A composition never has more cells than bytes. The list is trimmed to
// its length, so that it is freed by its length.
Result<void> store_cells(Surface& surface, std::string_view text) {
  // Room for one cell per byte is enough: "e\xcc\x81" gets 3 cells, uses 1 and is trimmed to it.
  auto* cells =
      static_cast<PreeditCell*>(surface.allocator.alloc(text.size() * kCellBytes, alignof(PreeditCell)));
  if (cells == nullptr) return fail(Error::OutOfMemory);
  uint32_t len = 0;
  for (size_t at = 0; at < text.size();) {
    std::optional<config::Utf8Decoded> decoded = config::utf8_decode(text.substr(at));
    // Read without a check because set_preedit_locked has already refused invalid UTF-8.
    at += decoded->length;
    uint8_t width = terminal::properties_width(terminal::codepoint_properties(decoded->codepoint));
    if (width == 0) continue;
    cells[len].codepoint = decoded->codepoint;
    cells[len].wide = width == 2 ? 1 : 0;
    ++len;
  }
  // Only zero-width codepoints: preedit stays null, the same as no composition.
  if (len == 0) {
    surface.allocator.free(cells, text.size() * kCellBytes, alignof(PreeditCell));
    return {};
  }
  void* trimmed =
      surface.allocator.realloc(cells, text.size() * kCellBytes, alignof(PreeditCell), len * kCellBytes);
  // A failed realloc leaves the old block allocated, so it is freed with its full size.
  if (trimmed == nullptr) {
    surface.allocator.free(cells, text.size() * kCellBytes, alignof(PreeditCell));
    return fail(Error::OutOfMemory);
  }
  surface.renderer_state.preedit = static_cast<PreeditCell*>(trimmed);
  surface.renderer_state.preedit_len = len;
  return {};
}

Result<void> set_preedit_locked(Surface& surface, std::optional<std::string_view> text) {
  RendererState& state = surface.renderer_state;
  // Nothing shown and nothing to show: the selection is left alone.
  if (state.preedit == nullptr && !text) {
    state.preedit_changed = true;
    return {};
  }
  // Ending a shown composition passes here too, not just text that is being composed.
  if (surface_config(surface).selection_clear_on_typing) {
    if (auto cleared = surface_set_selection(surface, std::nullopt); !cleared) return cleared;
  }
  surface_preedit_free(surface);
  state.preedit_changed = true;
  if (!text) return {};
  if (!config::utf8_valid(*text)) return fail(Error::InvalidUtf8);
  return store_cells(surface, *text);
}

}  // namespace

Result<void> surface_set_preedit(Surface& surface, std::optional<std::string_view> text) {
  crash_context_set(CrashThreadKind::main, &surface.size);
  futex_mutex_lock(&surface.mutex);
  Result<void> result = set_preedit_locked(surface, text);
  futex_mutex_unlock(&surface.mutex);
  // Also after an error: the composition shown before is gone.
  surface_wake_renderer(surface);
  crash_context_clear();
  return result;
}

void surface_preedit_free(Surface& surface) {
  RendererState& state = surface.renderer_state;
  surface.allocator.free(state.preedit, state.preedit_len * kCellBytes, alignof(PreeditCell));
  state.preedit = nullptr;
  state.preedit_len = 0;
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" void plinket_surface_preedit(plinket_surface_t handle, const char* text, uintptr_t len) {
  std::optional<std::string_view> preedit;
  // A null pointer and a length of 0 both mean clear.
  if (text != nullptr && len != 0) preedit = std::string_view(text, len);
  if (auto set = surface_set_preedit(*surface_from_handle(handle), preedit); !set) {
    runtime_log(RuntimeLog::preedit, set.error());
  }
}
