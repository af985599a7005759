/*
 * Turns a pointer move into link state on the surface: the cell to highlight, the mouse shape and
 * the URL preview. A move first rules out a selection drag, then looks up the link and builds its
 * URL, and only then changes what is shown. Each outcome without a link goes through one helper
 * that undoes the hover, and only if the pointer was over a link before.
 */
#include "engine/runtime/surface_link_hover.h"

#include <cstring>
#include <string_view>

#include "engine/runtime/cell_hyperlink.h"
#include "engine/runtime/selection_string.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_links.h"
#include "engine/runtime/surface_log.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_actions.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// A drag that started on another visible cell is selecting, not pointing.
bool dragging_elsewhere(const Surface& surface, ViewportCell cell) {
  const SurfaceMouse& mouse = surface.mouse;
  const terminal::Terminal& terminal = *surface.terminal;
  // The click must be valid before its pin is followed below.
  if (!mouse.buttons_pressed[1] || !surface_mouse_click_valid(mouse, terminal)) return false;
  std::optional<terminal::Point> click = terminal::page_list_point_from_pin(
      terminal.active->pages, terminal::PointTag::viewport, *mouse.left_click_pin);
  // A press at 4,2 with the pointer at 5,2 is a drag; back at 4,2 it is not. A click with no
  // viewport position does not count as one.
  return click && (click->x != cell.x || click->y != cell.y);
}

// The link's URL, NUL-terminated, from the surface's allocator; none for a
// hyperlink without a URI.
Result<std::optional<SelectionText>> link_url(Surface& surface, const SurfaceLinkAt& link) {
  // A pattern's URL is the matched text itself, read again from the screen.
  if (link.kind == SurfaceLinkKind::pattern) {
    Result<SelectionText> text =
        selection_string(*surface.terminal->active, surface.allocator, {.selection = link.range});
    if (!text) return fail(text.error());
    return std::optional(*text);
  }
  std::optional<std::string_view> uri = cell_hyperlink_uri(terminal::selection_start(link.range));
  if (!uri) {
    surface_log_hyperlink_uri_missing();
    return std::optional<SelectionText>{};
  }
  // Copied so that both kinds of link give text the caller owns and frees in the same way.
  auto* copy = static_cast<char*>(surface.allocator.alloc(uri->size() + 1, 1));
  if (copy == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(copy, uri->data(), uri->size());
  copy[uri->size()] = '\0';
  return std::optional(SelectionText{copy, uri->size()});
}

// `true_` previews both kinds and `osc8` hyperlinks only; with another setting the shape still
// changes but no URL is sent.
bool previews(const Surface& surface, SurfaceLinkKind kind) {
  const LinkPreviews setting = surface.config->link_previews;
  if (setting == LinkPreviews::true_) return true;
  return setting == LinkPreviews::osc8 && kind == SurfaceLinkKind::hyperlink;
}

// The renderer underlines the link it was given until its rows are rebuilt.
void not_over_link(Surface& surface, bool was_over) {
  if (!was_over) return;
  surface.terminal->active->dirty |= terminal::kScreenDirtyHover;
  surface_mouse_leave_link(surface);
}

}  // namespace

Result<void> surface_link_hover(Surface& surface, float x, float y, ViewportCell cell, bool was_over) {
  if (x < 0 || y < 0) return {};
  // Recorded before the lookup, so the cell is kept even when it turns out to hold no link.
  surface.mouse.link_cell = cell;
  if (dragging_elsewhere(surface, cell)) {
    not_over_link(surface, was_over);
    return {};
  }
  Result<std::optional<SurfaceLinkAt>> link = surface_link_at_pos(surface, x, y);
  if (!link) return fail(link.error());
  if (!*link) {
    not_over_link(surface, was_over);
    return {};
  }
  // Built even when no preview is wanted: a hyperlink without a URI must count as no link, and a
  // failure here returns before the hover state below is touched.
  Result<std::optional<SelectionText>> url = link_url(surface, **link);
  if (!url) return fail(url.error());
  if (!*url) {
    not_over_link(surface, was_over);
    return {};
  }
  // Moving straight from one link to another comes here without the leave step; the new cell and
  // shape simply replace the old.
  surface.renderer_state.pointer = PointerCell{cell.x, cell.y};
  surface.terminal->active->dirty |= terminal::kScreenDirtyHover;
  surface.mouse.over_link = true;
  surface_mouse_set_shape(surface, terminal::MouseShape::pointer);
  if (previews(surface, (*link)->kind))
    surface_mouse_over_link(surface, std::string_view((*url)->text, (*url)->length));
  // The preview call is given a view of this text, so it is freed only afterwards.
  selection_text_free(**url, nullptr, surface.allocator);
  surface_wake_renderer(surface);
  return {};
}

}  // namespace plinket::runtime
