// The small picture of a pane everywhere in the application: a system
// symbol that the caller tints, or a rendered program tile that keeps its
// own colours. Icons are made once per program description and kept, so
// the same program always gives the same image object, and a workspace
// header can tell its programs apart by that identity.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "OrvaneApp/ui/ProgramIconRenderer.h"
#include "OrvaneApp/ui/TerminalBitmap.h"

namespace orvane {

// An image a pane icon shows: a configured system symbol, a program tile,
// or a picture such as a page's favicon.
struct PaneImage {
  struct Symbol {
    std::string name;
    double pointSize = 18;
  };
  struct Picture {
    std::string source;
    // Drawn in its own colours, scaled to the box.
    std::shared_ptr<const TerminalBitmap> pixels;
  };
  std::variant<Symbol, ProgramIconRenderer::Tile, Picture> content;
};

struct PaneIcon {
  using Image = std::shared_ptr<const PaneImage>;
  using Colour = TerminalProcessIdentity::Colour;

  Image light;
  Image dark;
  bool tinted = false;
  std::optional<std::string> brandColor;

  static PaneIcon tile(const TerminalProcessIdentity::Icon& icon);
  static PaneIcon image(Image image) { return {image, image, false, std::nullopt}; }
  static PaneIcon symbol(Image image, std::optional<std::string> brandColor) {
    return {image, image, true, std::move(brandColor)};
  }

  const Image& image(bool isDark) const { return isDark ? dark : light; }

  static const PaneIcon& previewIcon();
  // The cached icon of a program description.
  static const PaneIcon& rowIcon(const TerminalProcessIdentity::Icon& icon);
  static const PaneIcon& icon(const std::optional<std::string>& app,
                              const std::optional<std::string>& interpreter) {
    return rowIcon(TerminalProcessIdentity::icon(app, interpreter));
  }

  // What a sidebar row says about its pane's picture.
  struct Source {
    std::optional<std::string> app;
    std::optional<std::string> interpreter;
    std::optional<std::string> remoteKind;
    bool preview = false;
    Image previewIcon;  // a preview's favicon, when it has one
  };
  static PaneIcon icon(const Source& row);

  // None when the icon keeps its own colours; else the brand colour made
  // legible on the background, or `secondary`.
  static std::optional<Colour> tint(const PaneIcon& icon, bool dark, Colour secondary,
                                    std::optional<double> background);
};

// An icon as a workspace header lists it: equal when it shows the same
// light image with the same tinting.
struct WorkspaceTerminalIcon {
  PaneIcon icon;
  friend bool operator==(const WorkspaceTerminalIcon& a, const WorkspaceTerminalIcon& b) {
    return a.icon.light == b.icon.light && a.icon.tinted == b.icon.tinted &&
           a.icon.brandColor == b.icon.brandColor;
  }

  // The rows' icons in row order, each program once.
  static std::vector<WorkspaceTerminalIcon> unique(const std::vector<PaneIcon::Source>& rows);
};

}  // namespace orvane
