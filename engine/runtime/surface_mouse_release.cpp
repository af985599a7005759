/*
 * Finishes a left button press under the terminal mutex, in a fixed order. It first settles
 * whether the pointer left the press cell, then ends the drag, copies the selection if configured,
 * and offers the click to a link and last to the prompt. The moved flag from the first step keeps
 * a drag from reaching either of those two. A failed selection or copy ends the release early with
 * its error.
 */
#include "engine/runtime/surface_mouse_release.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/base/log.h"
#include "engine/runtime/cell_hyperlink.h"
#include "engine/runtime/selection_string.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_links.h"
#include "engine/runtime/surface_log.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_mouse_clipboard.h"
#include "engine/runtime/surface_mouse_prompt.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// A matched relative path that exists under the program's working
// directory opens as that file; anything else opens as matched.
std::string resolve_link_path(const terminal::Terminal& terminal, std::string_view text) {
  if (!text.empty() && text.front() == '/') return std::string(text);
  std::span<const uint8_t> bytes = terminal::byte_list_bytes(terminal.pwd);
  std::string_view pwd(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  pwd = pwd.substr(0, pwd.find('\0'));  // stored NUL-terminated
  if (pwd.empty()) return std::string(text);
  std::filesystem::path base(pwd);
  // The dots are folded by text alone, without reading links on disk: "../a.txt" under /home/u/src
  // becomes /home/u/a.txt.
  std::filesystem::path resolved = (base / std::filesystem::path(text)).lexically_normal();
  std::error_code error;
  // The error_code form does not throw; a path that cannot be checked is treated like a missing
  // one. A matched web address normally ends here too, as no such file exists, and is opened
  // unchanged.
  if (!std::filesystem::exists(resolved, error) || error) return std::string(text);
  return resolved.string();
}

Result<bool> open_link(Surface& surface, const SurfaceLinkAt& link) {
  terminal::Terminal& terminal = *surface.terminal;
  if (link.kind == SurfaceLinkKind::pattern) {
    Result<SelectionText> text =
        selection_string(*terminal.active, surface.allocator, {.selection = link.range});
    if (!text) return fail(text.error());
    const std::string target = resolve_link_path(terminal, std::string_view(text->text, text->length));
    // The target is a string of its own, so the selection's text can be freed before the open,
    // whose failure returns early.
    selection_text_free(*text, nullptr, surface.allocator);
    if (auto opened = surface_mouse_open_url(surface, target, 0); !opened) return fail(opened.error());
    return true;
  }
  std::optional<std::string_view> uri = cell_hyperlink_uri(terminal::selection_start(link.range));
  if (!uri) {
    surface_log_hyperlink_uri_missing();
    return false;
  }
  if (auto opened = surface_mouse_open_url(surface, *uri, 3); !opened) return fail(opened.error());
  return true;
}

// Errors are logged: the release goes on without the link.
bool click_link(Surface& surface) {
  Result<std::optional<SurfaceLinkAt>> link =
      surface_link_at_pos(surface, surface.mouse.pointer_x, surface.mouse.pointer_y);
  // Starts as a plain false, so a position without a link is told apart from a failed lookup and
  // logs nothing.
  Result<bool> opened = false;
  if (!link) {
    opened = fail(link.error());
  } else if (*link) {
    opened = open_link(surface, **link);
  }
  if (!opened) {
    log_warn("surface", "error processing links err={}", opened.error());
    return false;
  }
  return *opened;
}

Result<bool> release_locked(Surface& surface) {
  SurfaceMouse& mouse = surface.mouse;
  terminal::Terminal& terminal = *surface.terminal;
  const ViewportCell cell = surface_mouse_cell(surface.size, mouse.pointer_x, mouse.pointer_y);
  std::optional<terminal::Pin> pin = surface_mouse_pin(terminal, cell);
  if (mouse.left_click_count != 0) {
    // The order matters: the press pin is dereferenced only after the pointer has a pin and the
    // click is known to be valid. The flag is only ever set here, so a drag that comes back to its
    // press cell still counts as moved if it was marked before.
    if (!pin || !surface_mouse_click_valid(mouse, terminal) || !(*pin == *mouse.left_click_pin))
      mouse.moved = true;
    mouse.drag_direction = DragDirection::none;
  }
  surface_mouse_stop_selection_scroll(surface);
  if (surface.config->copy_on_select != CopyOnSelect::none && terminal.active->selection) {
    // Rebuilds the selection from its two ends and its shape, so that the call below is not handed
    // the very selection it replaces.
    const terminal::Selection again = terminal::selection_untracked(
        terminal::selection_start(*terminal.active->selection),
        terminal::selection_end(*terminal.active->selection), terminal.active->selection->rectangle);
    if (auto set = surface_set_selection(surface, again); !set) return fail(set.error());
    if (auto copied = surface_mouse_copy_on_select(surface); !copied) return fail(copied.error());
  }
  // A link that is gone or fails to open does not consume the release; the prompt still gets its
  // turn.
  if (mouse.over_link && !mouse.moved && click_link(surface)) return true;
  return surface_mouse_prompt_click(surface);
}

}  // namespace

Result<bool> surface_mouse_release(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  // The locked half has many early returns; keeping the lock out here gives them all one unlock.
  Result<bool> result = release_locked(surface);
  futex_mutex_unlock(&surface.mutex);
  return result;
}

}  // namespace plinket::runtime
