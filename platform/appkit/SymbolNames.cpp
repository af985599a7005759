/*
 * Translates a symbol name into a desktop icon name through a table built at compile time. The
 * table is kept in order of its symbol names, so a lookup is a binary search with no allocation
 * and no setup at start. A name without an exact match gives nullopt, which leaves the caller to
 * show nothing.
 */
#include "platform/appkit/SymbolNames.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orvane::platform {

namespace {

// Rows stand in byte order of the symbol name, not in numeric order: "battery.100percent" comes
// before "battery.25percent" because '1' sorts before '2', and "doc" comes before "doc.on.doc" as
// its prefix. Several symbols may share one icon, as the computers do. The array's size is written
// out, so adding or removing a row means changing the count too.
constexpr std::array<std::pair<std::string_view, std::string_view>, 76> kSymbols{{
    {"accessibility", "preferences-desktop-accessibility-symbolic"},
    {"app.badge", "application-x-executable-symbolic"},
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"arrow.counterclockwise", "edit-undo-symbolic"},
    {"arrow.left.and.right", "object-flip-horizontal-symbolic"},
    {"arrow.left.arrow.right", "object-flip-horizontal-symbolic"},
    {"battery.0percent", "battery-level-0-symbolic"},
    {"battery.100percent", "battery-level-100-symbolic"},
    {"battery.25percent", "battery-level-20-symbolic"},
    {"battery.50percent", "battery-level-50-symbolic"},
    {"battery.75percent", "battery-level-80-symbolic"},
    {"bell", "preferences-system-notifications-symbolic"},
    {"book", "accessories-dictionary-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"checkmark.seal", "emblem-default-symbolic"},
    {"chevron.down", "pan-down-symbolic"},
    {"chevron.left", "pan-start-symbolic"},
    {"chevron.right", "pan-end-symbolic"},
    {"chevron.up", "pan-up-symbolic"},
    {"cloud", "weather-overcast-symbolic"},
    {"command", "system-run-symbolic"},
    {"cylinder", "drive-harddisk-symbolic"},
    {"desktopcomputer", "computer-symbolic"},
    {"doc", "text-x-generic-symbolic"},
    {"doc.on.doc", "edit-copy-symbolic"},
    {"doc.text", "x-office-document-symbolic"},
    {"ellipsis", "view-more-symbolic"},
    {"exclamationmark.circle.fill", "dialog-error-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"film", "video-x-generic-symbolic"},
    {"folder", "folder-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"gearshape.2", "emblem-system-symbolic"},
    {"globe", "web-browser-symbolic"},
    {"hammer", "applications-engineering-symbolic"},
    {"info.circle", "dialog-information-symbolic"},
    {"keyboard", "input-keyboard-symbolic"},
    {"laptopcomputer", "computer-symbolic"},
    {"leaf.fill", "power-profile-power-saver-symbolic"},
    {"lock.fill", "changes-prevent-symbolic"},
    {"lock.shield", "security-high-symbolic"},
    {"macbook", "computer-symbolic"},
    {"macmini", "computer-symbolic"},
    {"macpro.gen3", "computer-symbolic"},
    {"macstudio", "computer-symbolic"},
    {"macwindow", "focus-windows-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"minus", "list-remove-symbolic"},
    {"minus.circle", "list-remove-symbolic"},
    {"network", "network-workgroup-symbolic"},
    {"paintpalette", "applications-graphics-symbolic"},
    {"pencil", "document-edit-symbolic"},
    {"play.rectangle", "media-playback-start-symbolic"},
    {"plus", "list-add-symbolic"},
    {"questionmark.circle", "dialog-question-symbolic"},
    {"rectangle", "focus-windows-symbolic"},
    {"rectangle.connected.to.line.below", "network-wired-symbolic"},
    {"rectangle.dashed", "view-dual-symbolic"},
    {"server.rack", "network-server-symbolic"},
    {"shippingbox", "package-x-generic-symbolic"},
    {"sparkles", "starred-symbolic"},
    {"square.and.arrow.down", "document-save-symbolic"},
    {"square.and.arrow.up", "document-send-symbolic"},
    {"square.stack", "view-paged-symbolic"},
    {"terminal", "utilities-terminal-symbolic"},
    {"terminal.fill", "utilities-terminal-symbolic"},
    {"text.alignleft", "format-justify-left-symbolic"},
    {"textformat", "format-text-rich-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"tray.and.arrow.down", "document-save-as-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"xmark.circle", "window-close-symbolic"},
    {"xmark.circle.fill", "window-close-symbolic"},
    {"xmark.octagon", "process-stop-symbolic"},
}};

// A misplaced row would make the binary search miss names that are present, so the build stops
// instead. It also stops when the count is larger than the rows, since the leftover pairs are
// empty and sort before the last name. A repeated symbol passes, and the lookup then finds its
// first row.
static_assert(std::ranges::is_sorted(kSymbols, {}, &std::pair<std::string_view, std::string_view>::first));

}  // namespace

// The view returned points into a string literal, so it stays valid for the whole run and the
// caller need not copy it.
std::optional<std::string_view> symbolIconName(std::string_view symbol) {
  // The search gives the first row not less than the symbol, which need not be the symbol itself:
  // "gear" lands on "gearshape" and is refused by the comparison, while "zoom" runs to the end.
  const auto found = std::ranges::lower_bound(kSymbols, symbol, {}, &std::pair<std::string_view, std::string_view>::first);
  if (found == kSymbols.end() || found->first != symbol) return std::nullopt;
  return found->second;
}

}  // namespace orvane::platform
