/*
 * Chooses the picture of a sidebar row and the colour it is tinted with. A row is matched as a
 * preview first, then as a remote session, then by its local program; the last two end in
 * rowIcon(), whose cache gives equal descriptions one image object. The workspace header's list
 * needs that sharing, since its icons compare by image pointer.
 */
#include "OrvaneApp/ui/PaneIcon.h"

#include <algorithm>

namespace orvane {
namespace {

PaneIcon::Image symbolImage(const std::string& name) {
  return std::make_shared<const PaneImage>(PaneImage{PaneImage::Symbol{name, 18}});
}

}  // namespace

PaneIcon PaneIcon::tile(const TerminalProcessIdentity::Icon& icon) {
  auto light = std::make_shared<const PaneImage>(PaneImage{ProgramIconRenderer::tile(icon, false)});
  auto dark = std::make_shared<const PaneImage>(PaneImage{ProgramIconRenderer::tile(icon, true)});
  return {light, dark, false, std::nullopt};
}

const PaneIcon& PaneIcon::previewIcon() {
  static const PaneIcon globe = symbol(symbolImage("globe"), std::nullopt);
  return globe;
}

// Entries are never removed and std::map nodes do not move, so a returned reference stays good
// while later icons are added.
const PaneIcon& PaneIcon::rowIcon(const TerminalProcessIdentity::Icon& icon) {
  static std::map<TerminalProcessIdentity::Icon, PaneIcon> icons;
  if (auto found = icons.find(icon); found != icons.end()) return found->second;
  PaneIcon made = icon.tile ? tile(icon) : symbol(symbolImage(icon.symbol), std::nullopt);
  return icons.emplace(icon, std::move(made)).first->second;
}

PaneIcon PaneIcon::icon(const Source& row) {
  if (row.preview) return row.previewIcon ? image(row.previewIcon) : previewIcon();
  if (row.remoteKind) return rowIcon(TerminalProcessIdentity::remoteIcon(row.remoteKind));
  return icon(row.app, row.interpreter);
}

std::optional<PaneIcon::Colour> PaneIcon::tint(const PaneIcon& icon, bool dark, Colour secondary,
                                               std::optional<double> background) {
  if (!icon.tinted) return std::nullopt;
  // A brand colour for which no legible form comes back falls through to the secondary colour.
  if (icon.brandColor) {
    if (auto legible = TerminalProcessIdentity::legibleColor(*icon.brandColor, dark, background))
      return legible;
  }
  return secondary;
}

std::vector<WorkspaceTerminalIcon> WorkspaceTerminalIcon::unique(const std::vector<PaneIcon::Source>& rows) {
  std::vector<WorkspaceTerminalIcon> out;
  for (const auto& row : rows) {
    WorkspaceTerminalIcon icon{PaneIcon::icon(row)};
    if (std::ranges::find(out, icon) == out.end()) out.push_back(std::move(icon));
  }
  return out;
}

}  // namespace orvane
